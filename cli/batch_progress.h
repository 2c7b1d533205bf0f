#pragma once

// What `fill --all` shows while it works through the firms.

#include <chrono>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

namespace txrv::cli {

// The lines of a batch's statements as they begin and end (see BatchProgress).
class BatchLines {
  public:
    virtual ~BatchLines() = default;
    // A statement of the firm (label: "KPiR" or "PiR") begins.
    virtual void Starting(const std::string& firm, const char* label) = 0;
    // It ended: saved (what: the file written) or not (what: why). A saved statement with
    // notes (what the ledger gave besides its figures) keeps a line of its own, notes after it.
    virtual void Finished(const std::string& firm, const char* label, bool saved,
                          const std::string& what, const std::string& notes = {}) = 0;
    // A statement of the firm is not filled: why (UTF-8). It counts as done, and keeps its
    // line on a terminal too.
    virtual void Skipped(const std::string& firm, const char* label, const std::string& why) = 0;
};

// A firm's lines kept while its office works on it, told later in the firms' order.
class KeptLines : public BatchLines {
  public:
    void Starting(const std::string& firm, const char* label) override;
    void Finished(const std::string& firm, const char* label, bool saved, const std::string& what,
                  const std::string& notes = {}) override;
    void Skipped(const std::string& firm, const char* label, const std::string& why) override;
    // Tells the lines kept, in the order they came.
    void TellTo(BatchLines& lines) const;

  private:
    std::vector<std::function<void(BatchLines&)>> lines_;
};

// The progress of a batch of statements. On a terminal one line, rewritten in place, says
// which firm is being filled and how many statements are left; a failure is kept as a line
// of its own. Elsewhere (a file, a pipe) each statement gets one plain line when it ends.
// Texts are UTF-8.
class BatchProgress : public BatchLines {
  public:
    BatchProgress(std::ostream& out, bool terminal, int total);

    void Starting(const std::string& firm, const char* label) override;
    void Finished(const std::string& firm, const char* label, bool saved, const std::string& what,
                  const std::string& notes = {}) override;
    void Skipped(const std::string& firm, const char* label, const std::string& why) override;
    // The summary: how many were saved, not saved and skipped (when any), of how many firms,
    // and the time taken.
    void Summary(int firms);

    int Saved() const { return saved_; }
    int Failed() const { return failed_; }

  private:
    void ClearLine();

    std::ostream& out_;
    bool terminal_;
    int total_;
    int saved_ = 0;
    int failed_ = 0;
    int skipped_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace txrv::cli
