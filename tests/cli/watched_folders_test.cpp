// The folders `watch` watches and the firms among them, over a watch of the test's own.
#include "cli/watched_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/thrown_message.h"
#include "support/work_dir.h"

namespace txrv::cli {
namespace {

namespace fs = std::filesystem;

// Watches whatever it is given, except the folders it is told to refuse and, as the
// system's watch does, a link it is not to follow.
class FakeWatch : public FolderWatch {
  public:
    void Add(const fs::path& folder, Links links) override {
        if (const auto refusal = refused.find(folder); refusal != refused.end()) {
            throw std::runtime_error(refusal->second);
        }
        if (links == Links::kRefuse && fs::is_symlink(folder)) {
            throw std::runtime_error("a link not followed");
        }
        added.push_back(folder);
    }
    void Remove(const fs::path& folder) override { removed.push_back(folder); }
    std::vector<FolderChange> Wait(std::chrono::milliseconds) override { return {}; }

    std::map<fs::path, std::string> refused;  // folder: what adding it throws
    std::vector<fs::path> added;
    std::vector<fs::path> removed;
};

// Lists the firms it is given, and counts how often it was asked.
struct CountingLister {
    std::vector<firms::FirmItem> firms;
    int listings = 0;
    FirmLister Lister() {
        return [this] {
            ++listings;
            return firms;
        };
    }
};

firms::FirmItem FirmIn(const std::string& folder) { return {" " + folder, folder}; }

std::string NewFolder(int number) { return "Nowy" + std::to_string(number); }

// Two thousand empty folders made at once cost one listing of the firms, not one each.
TEST(WatchedFolders, ManyNewFoldersAreListedOnce) {
    FakeWatch watch;
    CountingLister lister{{FirmIn("Firma24")}};
    std::ostringstream out;
    WatchedFolders folders(watch, lister.Lister(), out);
    ASSERT_TRUE(folders.Add("Firma24"));
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(folders.Add(NewFolder(i)));
    for (int i = 0; i < 2000; ++i) EXPECT_FALSE(folders.Firm(NewFolder(i))) << NewFolder(i);
    EXPECT_TRUE(folders.Firm("Firma24"));
    EXPECT_EQ(lister.listings, 1);

    // One of them gets its ledger: it is a firm from the next listing on, as is a folder
    // made with its ledger in it.
    lister.firms.push_back(FirmIn(NewFolder(7)));
    lister.firms.push_back(FirmIn("Gotowy24"));
    folders.LedgerChanged(NewFolder(7));
    ASSERT_TRUE(folders.Add("Gotowy24"));
    EXPECT_TRUE(folders.Firm(NewFolder(7)));
    EXPECT_TRUE(folders.Firm("Gotowy24"));
    EXPECT_FALSE(folders.Firm(NewFolder(8)));
    EXPECT_EQ(lister.listings, 2);
    // A known firm's ledger changing lists nothing again.
    folders.LedgerChanged("Firma24");
    EXPECT_TRUE(folders.Firm("Firma24"));
    EXPECT_FALSE(folders.Firm(NewFolder(9)));
    EXPECT_EQ(lister.listings, 2);
}

// mingw's standard library makes no symbolic links (and wine follows none): the rows with
// links run where the system has them.
#ifdef _WIN32
constexpr bool kLinksAreMade = false;
#else
constexpr bool kLinksAreMade = true;
#endif

// A folder that is there but cannot be watched ends the watch with the reason, whether it
// is a firm from the start or made later; one gone before its watch came is passed by.
TEST(WatchedFolders, AFolderThatCannotBeWatchedEndsTheWatch) {
    const std::string limit = "the limit of watched folders is reached";
    enum There { kNothing, kFolder, kLinkToFolder, kLinkToNothing };
    const struct {
        const char* name;
        There there;       // what is there when its watch is set
        bool refused;      // adding it fails
        const char* ends;  // what the end says; null when the watch goes on
    } cases[] = {
        {"a folder at its limit", kFolder, true,
         "folderu Firma24: the limit of watched folders is reached. Obserwacja ko"},
        {"a link to a folder at its limit", kLinkToFolder, true,
         "folderu Firma24: the limit of watched folders is reached. Obserwacja ko"},
        {"a folder gone before its watch", kNothing, true, nullptr},
        {"a link to a folder gone before its watch", kLinkToNothing, true, nullptr},
        {"a folder watched", kFolder, false, nullptr},
        {"a link to a folder watched through it", kLinkToFolder, false, nullptr},
    };
    for (const auto& c : cases) {
        const bool link = c.there == kLinkToFolder || c.there == kLinkToNothing;
        if (link && !kLinksAreMade) continue;
        SCOPED_TRACE(c.name);
        WorkDir dir;
        if (c.there == kFolder) WorkDir::Folder("Firma24");
        if (link) {
            if (c.there == kLinkToFolder) WorkDir::Folder("elsewhere/Firma");
            fs::create_directory_symlink("elsewhere/Firma", "Firma24");
        }
        FakeWatch watch;
        if (c.refused) watch.refused["Firma24"] = limit;
        CountingLister lister;
        std::ostringstream out;
        WatchedFolders folders(watch, lister.Lister(), out);
        if (c.ends) {
            EXPECT_THAT(
                ::txrv::testing::ThrownMessage<std::runtime_error>([&] { folders.Add("Firma24"); }),
                ::testing::HasSubstr(c.ends));
        } else {
            EXPECT_EQ(folders.Add("Firma24"), !c.refused);
        }
    }
}

// A firm folder that is a link, made again to lead elsewhere, is watched there instead; removed
// or leading nowhere, it is watched no more. A folder itself, or a link left as it was, stays.
TEST(WatchedFolders, ALinkedFolderMadeAgainIsWatchedWhereItLeadsNow) {
    enum Then { kSame, kElsewhere, kRemoved, kToNothing };
    const struct {
        const char* name;
        bool link;  // the firm folder is a link, to A at first
        Then then;
        bool addedAgain;  // Add says it is watched from now on
        bool linkGone;
    } cases[] = {
        {"a folder left as it was", false, kSame, false, false},
        {"a folder removed: its own watch says so", false, kRemoved, false, false},
        {"a link left as it was", true, kSame, false, false},
        {"a link made again to B", true, kElsewhere, true, false},
        {"a link removed", true, kRemoved, false, true},
        {"a link made again to nothing", true, kToNothing, false, true},
    };
    for (const auto& c : cases) {
        if ((c.link || c.then == kElsewhere || c.then == kToNothing) && !kLinksAreMade) continue;
        SCOPED_TRACE(c.name);
        WorkDir dir;
        WorkDir::Folder("A");
        WorkDir::Folder("B");
        if (c.link) {
            fs::create_directory_symlink("A", "Firma24");
        } else {
            WorkDir::Folder("Firma24");
        }
        FakeWatch watch;
        CountingLister lister;
        std::ostringstream out;
        WatchedFolders folders(watch, lister.Lister(), out);
        ASSERT_TRUE(folders.Add("Firma24"));
        if (c.then != kSame) fs::remove("Firma24");
        if (c.then == kElsewhere) fs::create_directory_symlink("B", "Firma24");
        if (c.then == kToNothing) fs::create_directory_symlink("C", "Firma24");
        EXPECT_EQ(folders.LinkGone("Firma24"), c.linkGone);
        // Gone, it is no new folder either; otherwise it is looked at again.
        if (!c.linkGone) {
            EXPECT_EQ(folders.Add("Firma24"), c.addedAgain);
        }
        const bool letGo = c.addedAgain || c.linkGone;
        EXPECT_EQ(watch.removed,
                  letGo ? std::vector<fs::path>{"Firma24"} : std::vector<fs::path>{});
        EXPECT_EQ(watch.added.size(), c.addedAgain ? 2u : 1u);
    }
}

// A folder made or moved into the working directory is watched, a link to one included;
// nothing else is.
TEST(WatchedFolders, AFolderMadeInTheWorkingDirectoryIsOneOrALinkToOne) {
    if (!kLinksAreMade) GTEST_SKIP() << "no symbolic links here";
    WorkDir dir;
    WorkDir::Folder("elsewhere/Firma");
    WorkDir::File("elsewhere/plik.txt");
    WorkDir::Folder("Firma24");
    WorkDir::Folder(".ukryty");
    WorkDir::File("KPIR.ods");
    fs::create_directory_symlink("elsewhere/Firma", "Link24");
    fs::create_symlink("elsewhere/plik.txt", "LinkDoPliku");
    fs::create_symlink("elsewhere/brak", "LinkDoniknad");
    const struct {
        const char* name;
        bool isFolder;  // as the system reports it: a link never is one
        bool made;
    } cases[] = {
        {"Firma24", true, true},        {"Link24", false, true},
        {"KPIR.ods", false, false},     {"LinkDoPliku", false, false},
        {"LinkDoniknad", false, false}, {"Usunięty", true, false},
        {".ukryty", true, false},       {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = FolderMade({".", c.name, c.isFolder});
        EXPECT_EQ(folder.has_value(), c.made);
        if (folder) {
            EXPECT_EQ(*folder, WorkDir::Utf8(c.name));
        }
    }
}

}  // namespace
}  // namespace txrv::cli
