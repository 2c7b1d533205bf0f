#include "platform/terminal.h"

#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace txrv {
namespace {

std::atomic<bool> gStop{false};

BOOL WINAPI AskToStop(DWORD) {
    gStop = true;
    return TRUE;  // handled: the program ends its work itself
}

HANDLE Handle(Stream stream) {
    return GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(
        static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size)));
    return wide;
}

// The code page a program reading our file or pipe expects: the console's output code page,
// or, with no console (started from a window), the one a new console would have.
UINT FileCodePage() {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
}

// UTF-8 as bytes of the code page; what it lacks becomes '?', never a look-alike letter.
std::string InCodePage(const std::string& utf8, UINT codePage) {
    if (codePage == CP_UTF8) return utf8;
    const std::wstring wide = Wide(utf8);
    const int size = static_cast<int>(wide.size());
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length == 0) {
        // Some code pages take no flags at all.
        flags = 0;
        length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// Collects UTF-8 texts and hands whole lines (and whatever is flushed) on: as wide characters
// to a console, as bytes of the console's code page (or UTF-8, when asked) to a file or a
// pipe. A character cut between two writes is kept until its rest comes.
class SystemTextBuffer : public std::streambuf {
  public:
    explicit SystemTextBuffer(Stream stream)
        : handle_(Handle(stream)), console_(IsTerminal(stream)), codePage_(FileCodePage()) {}

    void WriteUtf8IntoFiles() {
        Send();
        codePage_ = CP_UTF8;
    }

  protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        pending_.push_back(static_cast<char>(c));
        if (c == '\n' || pending_.size() >= 4096) Send();
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<size_t>(count));
        if (pending_.find('\n') != std::string::npos || pending_.size() >= 4096) Send();
        return count;
    }
    int sync() override {
        Send();
        return 0;
    }

  private:
    void Send() {
        // Only whole UTF-8 characters: a lead byte at the end waits for its continuation.
        size_t whole = pending_.size();
        for (size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
            const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
            if ((byte & 0xC0) == 0x80) continue;
            const size_t need = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (need > back) whole = pending_.size() - back;
            break;
        }
        const std::string text = pending_.substr(0, whole);
        pending_.erase(0, whole);
        if (text.empty()) return;
        DWORD written = 0;
        if (console_) {
            const std::wstring wide = Wide(text);
            WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        } else {
            const std::string bytes = InCodePage(text, codePage_);
            WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        }
    }

    HANDLE handle_;
    bool console_;
    UINT codePage_;
    std::string pending_;
};

SystemTextBuffer& Buffer(Stream stream) {
    static SystemTextBuffer output(Stream::kOutput);
    static SystemTextBuffer error(Stream::kError);
    return stream == Stream::kOutput ? output : error;
}

}  // namespace

bool IsTerminal(Stream stream) {
    DWORD mode;
    return GetConsoleMode(Handle(stream), &mode) != 0;
}

std::optional<std::size_t> TerminalWidth(Stream stream) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!IsTerminal(stream) || GetConsoleScreenBufferInfo(Handle(stream), &info) == 0) {
        return std::nullopt;
    }
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width <= 0) return std::nullopt;
    return static_cast<std::size_t>(width);
}

void UseSystemTextOutput() {
    SystemTextBuffer& output = Buffer(Stream::kOutput);
    SystemTextBuffer& error = Buffer(Stream::kError);
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(&output);
    std::cerr.rdbuf(&error);
    std::cerr.setf(std::ios::unitbuf);
}

void WriteUtf8IntoFiles(Stream stream) { Buffer(stream).WriteUtf8IntoFiles(); }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const std::wstring argument = wide[i];
        const int size = static_cast<int>(argument.size());
        std::string utf8(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, argument.data(), size,
                                                                 nullptr, 0, nullptr, nullptr)),
                         '\0');
        WideCharToMultiByte(CP_UTF8, 0, argument.data(), size, utf8.data(),
                            static_cast<int>(utf8.size()), nullptr, nullptr);
        arguments.push_back(std::move(utf8));
    }
    LocalFree(wide);
    return arguments;
}

void CatchStopRequests() { SetConsoleCtrlHandler(AskToStop, TRUE); }

bool StopRequested() { return gStop; }

}  // namespace txrv
