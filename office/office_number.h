#pragma once

// Which office of a pool the calls of a thread go to. Work over many firms deals them out to
// several offices at once, one thread each; office 0 is the one every single run uses.

namespace txrv::office {

// The office that this thread's calls go to: 0 unless an OfficeNumberScope says otherwise.
int CurrentOfficeNumber();

// True while this thread is one of a pool's (an OfficeNumberScope lives on it): other offices
// of ours work beside its office.
bool InOfficePool();

// Sends this thread's calls to office `number` of a pool while it lives.
class OfficeNumberScope {
  public:
    explicit OfficeNumberScope(int number);
    ~OfficeNumberScope();
    OfficeNumberScope(const OfficeNumberScope&) = delete;
    OfficeNumberScope& operator=(const OfficeNumberScope&) = delete;

  private:
    int before_;
    bool pooledBefore_;
};

}  // namespace txrv::office
