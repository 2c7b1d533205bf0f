// Times the spreadsheet calls of a statement against the office on this user's pipe
// (started if none runs): connecting, one cell write or read, a whole statement's worth
// of writes, and saving as ".xls". Run by hand:  txrv-bench-office [cells]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "office/libreoffice/libreoffice_source.h"
#include "office/libreoffice/office_documents.h"
#include "platform/native_path.h"

namespace {

using Clock = std::chrono::steady_clock;
using txrv::office::CellValue;

// The steady clock does not jump when the system time is set, and the double duration keeps
// fractions of a millisecond.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int cells = argc > 1 ? std::atoi(argv[1]) : 1000;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "txrv-bench-office";
    fs::create_directories(dir);
    const std::filesystem::path& folder = dir;
    try {
        auto source = txrv::office::MakeLibreOfficeSource();
        auto start = Clock::now();
        std::unique_ptr<txrv::office::Application> app;
        try {
            app = source->ObtainRunning();
            std::printf("obtain the running office: %8.1f ms\n", MillisecondsSince(start));
        } catch (const std::exception&) {
            // The clock starts again here, so the failed attempt to find a running office is not
            // counted in the start of a new one.
            start = Clock::now();
            app = source->StartNew();
            std::printf("start a new office:        %8.1f ms\n", MillisecondsSince(start));
        }
        // Making, opening and activating the workbook is not timed: the clock is set again just
        // before the writes.
        txrv::office::CreateEmptyWorkbook(folder / "bench.xls");
        auto workbook = app->GetWorkbooks()->Open(folder / "bench.xls");
        workbook->Activate();

        start = Clock::now();
        for (int i = 0; i < cells; ++i) {
            // The first index runs from 1 to 30 and the second grows by one after every 30 cells:
            // i = 65 gives 6 and 3.
            app->SetCell(i % 30 + 1, i / 30 + 1, CellValue::Double(i * 1.25));
        }
        // The total is divided by the number of calls, so this is an average for one write.
        std::printf("write a double:            %8.3f ms\n", MillisecondsSince(start) / cells);
        start = Clock::now();
        // The same cells are written again, so the empty texts replace the doubles of the first
        // loop.
        for (int i = 0; i < cells; ++i) app->SetCell(i % 30 + 1, i / 30 + 1, CellValue::Text(""));
        std::printf("write an empty text:       %8.3f ms\n", MillisecondsSince(start) / cells);
        start = Clock::now();
        // The second index stays 2, so the loop goes round the same 30 cells. The value read is
        // dropped; just the time of the call matters.
        for (int i = 0; i < cells; ++i) app->Cells(i % 30 + 1, 2)->Value();
        std::printf("read a value:              %8.3f ms\n", MillisecondsSince(start) / cells);
        start = Clock::now();
        workbook->SaveAs(folder / "bench-saved.xls");
        std::printf("save as .xls:              %8.1f ms\n", MillisecondsSince(start));
        // The workbooks are closed before their folder is deleted below.
        txrv::office::CloseWorkbooksIn(txrv::ProgramName(dir));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    fs::remove_all(dir);
    return 0;
}
