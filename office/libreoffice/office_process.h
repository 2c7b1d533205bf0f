#pragma once

// Starting the office process that the program drives: which pipe it listens on,
// which profile it uses, and how it is launched. No UNO here.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "office/office_timeout.h"

namespace txrv::office {

// The local pipe the office listens on: $TXRV_OFFICE_PIPE, else "txrv_office_" + user id.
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
// "office-" + the pipe's name. LaunchOffice and the run lock make sure it is private. Throws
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

// Starts soffice listening on the pipe, in a session of its own so that it outlives us and
// can be stopped as one process group, in the environment OfficeEnvironment gives, with the
// user's umask less the group's and others' write (the folders it shares with other users
// stay readable to them; nobody else can connect to its pipe); headless when asked. Returns
// its process id; throws std::runtime_error when it cannot be started or its profile folder
// is not private.
pid_t LaunchOffice(bool headless);

// True while the launched process or one that it started in its process group runs; reaps
// it once it has ended, and then puts how it ended into `ending` ("exit status 1", "ended by
// signal 9") when asked.
bool OfficeProcessRuns(pid_t pid, std::string* ending = nullptr);

// Where the launched office writes its error output: a file in its profile folder, emptied
// at every start.
std::filesystem::path OfficeStartLog();

// The end of what the office last wrote there (a few hundred bytes, plain ASCII on one
// line); empty when nothing.
std::string OfficeLastWords();

}  // namespace txrv::office
