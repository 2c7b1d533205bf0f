#pragma once

#include <optional>
#include <string>
#include <vector>

namespace txrv::app {

// The firm combo's items: one blank and the name of every folder of the working
// directory that holds a ledger file ("*.DFX") and whose name does not begin
// with ".", sorted as the combo sorts them. nullopt when the working directory
// lists no entry at all (the firm list then ends the start-up early).
std::optional<std::vector<std::string>> ListFirms();

}  // namespace txrv::app
