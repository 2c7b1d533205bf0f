#pragma once

// Starting the office process that the program drives: which pipe it listens on,
// which profile it uses, and how it is launched. No UNO here.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "office/office_timeout.h"

namespace txrv::office {

// The local pipe the office listens on: $TXRV_OFFICE_PIPE, else "txrv_office_" + user id; for
// the other offices of a pool (CurrentOfficeNumber() N > 0) that name + "_N".
// Never a TCP socket. Throws std::runtime_error when $TXRV_OFFICE_PIPE holds anything but
// letters, digits, '_', '.' and '-'.
std::string OfficePipeName();

// Throws std::runtime_error when the pipe's rendezvous file (in /tmp or /var/tmp, where
// the office creates it) belongs to another user (someone else's program posing as our
// office) or lets the group or others in (they could drive our office). A socket of ours that
// only we may write to, as the office makes it under the umask LaunchOffice gives it, is
// made 0700 first, for nobody else can have connected to it.
void CheckPipePrivate();

// The same before an office is started: a socket file that lets others in but that nobody
// listens on (left by an office that was killed) is removed, since the new office makes its
// own; one that an office listens on is refused.
void CheckPipeBeforeStart();

// The office profile kept apart from the user's own: $TXRV_OFFICE_PROFILE, else
// $XDG_CACHE_HOME/txrv/office, else ~/.cache/txrv/office (home from $HOME, else from the
// password database), else /tmp/txrv-office-<uid>; with $TXRV_OFFICE_PIPE set the folder is
// "office-" + the pipe's name; for the other offices of a pool that folder's name + "_N" beside
// it. LaunchOffice and the run lock make sure it is private. Throws
// std::runtime_error when $TXRV_OFFICE_PROFILE is not a full path; a trailing "/" is dropped.
std::filesystem::path OfficeProfileDir();

// True when there is a display to show windows on (DISPLAY or WAYLAND_DISPLAY not empty).
bool DisplayAvailable();

// The environment the office is started with: ours without our own bootstrap setting, and
// with LC_ALL and LANG set to C.UTF-8 when ours names no UTF-8 locale that this system has
// (a program started by cron or a service): the office turns file names into bytes by its
// locale, and under another it can neither save nor open a file whose name holds Polish
// letters. The user's own UTF-8 locale is kept, and with it the language.
std::vector<std::string> OfficeEnvironment(const std::vector<std::string>& ours);

// Starts soffice listening on the pipe under a small watcher of ours, in a session of its own
// so that it outlives us and can be stopped as one process group, in the environment
// OfficeEnvironment gives, with the user's umask less the group's and others' write (the
// folders it shares with other users stay readable to them; nobody else can connect to its
// pipe); headless when asked. The watcher ends as the office ends, with its status, and ends
// the office once no run has held its run lock for OfficeIdleLimit(): an office nobody uses
// (the program removed meanwhile) does not run for ever. Returns the watcher's process id;
// throws std::runtime_error when it cannot be started, its profile folder is not private or
// a setting is wrong.
pid_t LaunchOffice(bool headless);

// The process that listens on the pipe, ours (the office serving it); 0 when there is none.
pid_t ListeningOfficePid();

// The resident memory of the process in bytes, as the system reports it; 0 when unknown.
std::size_t ResidentMemory(pid_t pid);

// Ends the office process and its group (watcher, launcher), asked first and forced after
// some seconds; returns once they have ended or after a few more.
void EndOffice(pid_t pid);

// True while the launched process or one that it started in its process group runs; reaps
// it once it has ended, and then puts how it ended into `ending` ("exit status 1", "ended by
// signal 9") when asked.
bool OfficeProcessRuns(pid_t pid, std::string* ending = nullptr);

// The office's run lock file in its profile folder: held by a run while it uses the office,
// touched when it lets go (office_run_lock.h).
std::filesystem::path OfficeRunStamp();

// Where the launched office writes its error output: a file in its profile folder, emptied
// at every start.
std::filesystem::path OfficeStartLog();

// The end of what the office last wrote there (a few hundred bytes, plain ASCII on one
// line); empty when nothing.
std::string OfficeLastWords();

}  // namespace txrv::office
