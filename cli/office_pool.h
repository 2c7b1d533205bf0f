#pragma once

// Work over every firm dealt out to several offices at once, one thread each: the office
// serves one call at a time, so a second office keeps the second core at work.

#include <cstddef>
#include <functional>
#include <vector>

#include <CLI/CLI.hpp>

#include "i18n/tr.h"

namespace txrv::cli {

// An office whose resident memory grew past this is ended between two firms and a fresh one
// started in its place: over a long run the office's memory stays flat.
inline constexpr std::size_t kOfficeMemoryLimit = std::size_t{512} << 20;

// Adds --offices to the command: how many offices work side by side; `offices` stays 0
// unless it is given.
void AddOfficesOption(CLI::App& command, int& offices);

// How many offices work over the firms: --offices when given (not 0), else $TXRV_OFFICES,
// else one per processor core; never more than the items nor than the system's office allows.
// Throws std::runtime_error when $TXRV_OFFICES is not a whole number from 1 to 64.
int OfficesToUse(int option, std::size_t items);

// Items (firms, by their index) dealt out to `offices` offices. A chain is a list of items
// that go to one office one after another in its order (firms that may claim one statement
// name); the chains go to whichever office is free, in the order of their first items.
// `work(item, office)` runs on the office's own thread under its OfficeNumberScope (office 0
// is the one every single run uses; with one office everything runs on this thread in the
// items' order, as if there were no pool);
// `inOrder(item)` runs on this thread for each item in ascending order once it and every
// item before it are done. Once a stop is requested (Ctrl-C), no further item is begun; the
// items begun are finished and reported. An exception from `work` ends the dealing too, and
// is thrown here once the offices have stopped.
void DealOut(int offices, std::size_t items, const std::vector<std::vector<std::size_t>>& chains,
             const std::function<void(std::size_t item, int office)>& work,
             const std::function<void(std::size_t item)>& inOrder);

// One chain per item: items that never meet over a name.
std::vector<std::vector<std::size_t>> SeparateChains(std::size_t items);

}  // namespace txrv::cli
