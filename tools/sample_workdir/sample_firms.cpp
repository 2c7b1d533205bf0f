/*
 * Builds the sample firms in memory, as records and file bytes for a caller to write. Each firm's
 * function joins an entity file made by EntityFileOf with its ledgers, most of them drawn by
 * BookYear from a BookProfile. Each profile has a fixed seed, and the draws follow one another
 * from a single generator per book, so adding a draw changes the records after it.
 * SampleFirms(count) repeats the finished firms and marks the copies with letters, without drawing
 * their books again.
 */
#include "tools/sample_workdir/sample_firms.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "calendar/month_ends.h"
#include "tools/sample_ledger.h"
#include "tools/sample_workdir/mazovia_text.h"

namespace txrv {
namespace {

// What one year of a firm's book holds; counts are per month.
struct BookProfile {
    // Starts the book's Dice. A field that adds or removes draws, such as Purchases, changes the
    // later records as well, even with the same seed.
    std::uint32_t Seed = 1;
    int Sales = 0;  // "-07"
    int SalesLow = 100, SalesHigh = 5000;
    bool OtherRevenue = false;  // "-08"
    int Purchases = 0;          // "-10"
    bool SideCosts = false;     // "-11"
    long double Wages = 0;      // "-12" at each month's end; 0: no employees
    int OtherCosts = 0;         // "-13"
    bool Column14 = false;      // "-14" in some months
    int LumpSum = 0;            // "-0 -.." records per rate
    long double OpeningInventory = 0, ClosingInventory = 0;  // "-17-I"; 0: none
    long double Code19 = 0;                                  // "19"; 0: none
    int FirstMonth = 1, LastMonth = 12;
    bool Neighbours = true;  // records of the year before and after
};

// The lump-sum codes in column order of the revenue register.
constexpr std::string_view kRateCodes[] = {"-0 -20",  "-0 -17", "-0 -8.5",
                                           "-0 -5.5", "-0 -3",  "-0 -10"};

// std::minstd_rand is specified exactly, so every platform writes the same files.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : random_(seed) {}
    // A number from 0 to n - 1.
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    // An amount in whole grosze from low to high zloty.
    long double Amount(int low, int high) {
        // Counts the steps of one grosz with both ends included: Amount(200, 3000) has a span of
        // 280001, so the draw is 0 to 280000 and the result 200.00 to 3000.00. high must not be
        // below low, as the difference is cast to an unsigned type.
        const auto span = static_cast<std::uint32_t>(high - low) * 100 + 1;
        return low + static_cast<long double>(random_() % span) / 100.0L;
    }

  private:
    std::minstd_rand random_;
};

// Builds a book in file order: late entries for the year before, opening inventory, the months,
// the "19" record, closing inventory and early entries for the next year. Only the records within
// a month are sorted; the other groups stand where they are added. ends[m] is the last day of
// month m, and ends[0] the day before 1 January.
std::vector<LedgerEntry> BookYear(std::uint16_t year, const BookProfile& p) {
    const MonthEnds ends = BuildMonthEnds(year);
    Dice dice(p.Seed);
    std::vector<LedgerEntry> all;
    auto add = [](std::vector<LedgerEntry>& to, std::string_view code, DayNumber date,
                  long double amount, bool negative = false) {
        to.push_back({std::string(code), date, static_cast<std::uint8_t>(negative), amount});
    };
    // Money paid out is stored negative; the book subtracts its cost columns, so the
    // statement shows costs as positive sums.
    auto cost = [&add](std::vector<LedgerEntry>& to, std::string_view code, DayNumber date,
                       long double amount,
                       bool negative = false) { add(to, code, date, -amount, negative); };

    if (p.Neighbours) {  // entered late for the previous year
        // Counted back from 31 December of the year before: ends[0] - 4 is 27 December.
        add(all, "-07", static_cast<DayNumber>(ends[0] - 4), dice.Amount(200, 3000));
        cost(all, "-13", static_cast<DayNumber>(ends[0] - 1), dice.Amount(40, 300));
        if (p.LumpSum > 0) add(all, "-0 -8.5", static_cast<DayNumber>(ends[0] - 2), 640.00L);
    }
    if (p.OpeningInventory != 0) add(all, "-17-I", ends[0], p.OpeningInventory);

    for (int month = p.FirstMonth; month <= p.LastMonth; ++month) {
        std::vector<LedgerEntry> days;
        // A month starts the day after the previous month's end. With 31 days, day() gives first +
        // 0 to first + 30, so a date cannot leave the month.
        const DayNumber first = static_cast<DayNumber>(ends[month - 1] + 1);
        const int length = ends[month] - first + 1;
        auto day = [&] { return static_cast<DayNumber>(first + dice.Below(length)); };

        // Adds up to a quarter more than p.Sales: 180 gives 180 to 225 records, 4 gives 4 or 5,
        // and 3 gives 3. The number is drawn even when Sales is 0, so the generator moves on by
        // one there too.
        for (int i = 0, n = p.Sales + dice.Below(p.Sales / 4 + 1); i < n && p.Sales > 0; ++i)
            add(days, "-07", day(), dice.Amount(p.SalesLow, p.SalesHigh));
        if (p.Sales > 0 && month % 2 == 0)  // a corrected invoice
            add(days, "-07", day(), dice.Amount(50, 400), true);
        if (p.OtherRevenue) add(days, "-08", day(), dice.Amount(10, 250));
        for (int i = 0; i < p.Purchases; ++i) cost(days, "-10", day(), dice.Amount(200, 4000));
        // The return, in May and October, goes through cost like a purchase, so its amount is
        // stored negative and it carries the negative flag as well.
        if (p.Purchases > 0 && month % 5 == 0)  // goods returned to the supplier
            cost(days, "-10", day(), dice.Amount(100, 600), true);
        if (p.SideCosts) cost(days, "-11", day(), dice.Amount(30, 220));
        // Takes no draw: the sum is the same each month. Being on the last day, it sorts behind
        // all earlier days, and before same-day costs that are added after it.
        if (p.Wages != 0) cost(days, "-12", ends[month], p.Wages);
        for (int i = 0; i < p.OtherCosts; ++i) cost(days, "-13", day(), dice.Amount(25, 800));
        // Leaves out January, April, July and October, so a full year has eight of these records.
        if (p.Column14 && month % 3 != 1) cost(days, "-14", day(), dice.Amount(300, 2200));
        for (std::string_view rate : kRateCodes) {
            // Each rate gets LumpSum or LumpSum + 1 records: with 3, the six rates give 18 to 24 a
            // month. Unlike the sales loop, this one draws nothing when LumpSum is 0.
            for (int i = 0, n = p.LumpSum > 0 ? p.LumpSum + dice.Below(2) : 0; i < n; ++i)
                add(days, rate, day(), dice.Amount(80, 3500));
        }
        // April, August and December give the indexes 1, 2 and 3, so the corrections fall on "-0
        // -17", "-0 -8.5" and "-0 -5.5".
        if (p.LumpSum > 0 && month % 4 == 0)  // a corrected lump-sum invoice
            add(days, kRateCodes[month / 4 % 6], day(), dice.Amount(40, 300), true);
        // A book is kept in date order; same-day records keep the order of entry.
        std::stable_sort(days.begin(), days.end(), [](const LedgerEntry& a, const LedgerEntry& b) {
            return a.Date < b.Date;
        });
        // The months are added in calendar order, so sorting each one by itself is enough to keep
        // them all in date order.
        all.insert(all.end(), days.begin(), days.end());
    }

    // This record and the closing inventory are dated at the end of LastMonth, not of the year: a
    // profile that stops in March closes its book on 31 March.
    if (p.Code19 != 0) add(all, "19", ends[p.LastMonth], p.Code19);
    if (p.ClosingInventory != 0) add(all, "-17-I", ends[p.LastMonth], p.ClosingInventory);
    if (p.Neighbours) {  // entered early for the next year
        // Counted from 31 December whatever LastMonth is: ends[12] + 3 is 3 January of the next
        // year.
        add(all, "-07", static_cast<DayNumber>(ends[12] + 3), dice.Amount(300, 2500));
        if (p.LumpSum > 0) add(all, "-0 -20", static_cast<DayNumber>(ends[12] + 8), 410.50L);
    }
    return all;
}

// A "Podmiot1.TXT" of the lines (UTF-8) in the Mazovia code page, each ended by CR LF.
std::string EntityFileOf(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    // ToMazovia throws for a character outside its table, so the lines must keep to ASCII and the
    // 18 Polish letters.
    for (std::string_view line : lines) bytes += ToMazovia(line) + "\r\n";
    return bytes;
}

// The one firm whose main ledger comes from SampleLedgerEntries; BookYear adds the year before and
// a small ledger of corrections. The name and the NIP stand both in the fields and in the entity
// file's text, so a change must be made in both places.
SampleFirm Weldan() {
    SampleFirm firm;
    firm.Folder = "WELDAN24";
    firm.StatementYear = 2024;
    firm.EntityName = "Przedsiębiorstwo Handlowo-Usługowe WELDAN Sp. z o.o.";
    firm.EntityNip = "521-304-18-76";
    firm.EntityFile = EntityFileOf({
        "[Podmiot]",
        "Typ    =spółka z ograniczoną odpowiedzialnością",
        "NIP    =521-304-18-76",
        "REGON  =014785236",
        "PNa=Przedsiębiorstwo Handlowo-Usługowe WELDAN Sp. z o.o.",
        "Ulica  =ul. Świętokrzyska 12",
        "Miasto =Warszawa",
        "Kraj   =Polska",
    });
    // The named fields must follow their order in BookProfile. Those left out keep their defaults,
    // so LumpSum stays 0 and Neighbours stays true here.
    BookProfile lastYear{.Seed = 2301,
                         .Sales = 4,
                         .OtherRevenue = true,
                         .Purchases = 2,
                         .SideCosts = true,
                         .Wages = 3900.00L,
                         .OtherCosts = 2,
                         .OpeningInventory = 15400.00L,
                         .ClosingInventory = 18250.40L,
                         .Code19 = 2100.00L};
    // Gives four records: one sale in each of March, April and May, and the flagged one that April
    // gets as an even month.
    BookProfile corrections{.Seed = 2402,
                            .Sales = 1,
                            .SalesLow = 20,
                            .SalesHigh = 300,
                            .FirstMonth = 3,
                            .LastMonth = 5,
                            .Neighbours = false};
    firm.Ledgers = {{"KPIR2024.DFX", SampleLedgerEntries(2024)},
                    {"KPIR2023.DFX", BookYear(2023, lastYear)},
                    {"KOREKTY.DFX", BookYear(2024, corrections)}};
    return firm;
}

SampleFirm Kowalski() {
    SampleFirm firm;
    firm.Folder = "Kowalski-23";
    firm.StatementYear = 2023;
    firm.EntityName = "Usługi Remontowe Jan Kowalski Lublin";
    firm.EntityNip = "712-290-45-68";
    firm.EntityFile = EntityFileOf({
        "NIP    =712-290-45-68",
        "PNa=Usługi Remontowe Jan Kowalski, Lublin",
        "Kod    =20-950",
    });
    // Sales and OtherCosts stay 0, yet Neighbours still brings in a "-07" before and after the
    // year and a "-13" before it, next to the lump-sum entries.
    BookProfile year{.Seed = 2303, .LumpSum = 3, .Neighbours = true};
    // Three months with one or two records for each of six rates, and the flagged one in December,
    // make 19 to 37 records.
    BookProfile lastQuarter{.Seed = 2204, .LumpSum = 1, .FirstMonth = 10, .Neighbours = false};
    firm.Ledgers = {{"RYCZ2023.DFX", BookYear(2023, year)},
                    {"RYCZ2022.DFX", BookYear(2022, lastQuarter)},
                    {"NOWY.DFX", {}}};
    return firm;
}

SampleFirm Zielinska() {
    SampleFirm firm;
    firm.Folder = "Zielinska25";
    firm.StatementYear = 2025;
    firm.EntityName = "Pracownia Złotnicza ŹRÓDŁO Anna Zielińska";
    firm.EntityNip = "954-118-73-16";
    // Its own "Pol" line lists all 18 codes, so that Ź (A0) is converted too.
    firm.EntityFile = EntityFileOf({
                          "Pol    =ąćęłńóśżźĄĆĘŁŃÓŚŻŹ",
                          "NIP    =954-118-73-16",
                          "PNa=Pracownia Złotnicza ŹRÓDŁO Anna Zielińska",
                      }) +
                      '\x1A';  // the DOS end-of-file mark
    BookProfile year{.Seed = 2505,
                     .Sales = 3,
                     .SalesLow = 400,
                     .SalesHigh = 9000,
                     .Purchases = 2,
                     .OtherCosts = 1,
                     .Column14 = true,
                     .OpeningInventory = 7300.00L,
                     .ClosingInventory = 6120.75L,
                     .Code19 = 950.00L};
    // Its closing inventory of 7300.00 is the opening inventory of the 2025 book above; the two
    // must stay equal for the books to join.
    BookProfile lastYear{.Seed = 2406,
                         .Sales = 2,
                         .SalesLow = 400,
                         .SalesHigh = 7000,
                         .Purchases = 1,
                         .Column14 = true,
                         .OpeningInventory = 5000.00L,
                         .ClosingInventory = 7300.00L};
    firm.Ledgers = {{"KSIEGA.DFX", BookYear(2025, year)},
                    {"KSIEGA24.DFX", BookYear(2024, lastYear)}};
    return firm;
}

SampleFirm FirmaHandlowa() {
    SampleFirm firm;
    firm.Folder = "FHLodz-24";
    firm.StatementYear = 2024;
    firm.EntityName = "Firma Handlowa Łódź Sp. z o.o.";
    // Not a valid NIP (its check sum leaves 10): the one firm that shows the warning.
    firm.EntityNip = "725-100-20-30";
    firm.EntityFile = EntityFileOf({
        "[Podmiot]",
        "NIP    =725-100-20-30",
        "PNa=Firma Handlowa Łódź Sp. z o.o.",
        "Miasto =Łódź",
    });
    // The large book: 180 to 225 ordinary sales a month make 2160 to 2700 in the year, before the
    // corrected ones.
    BookProfile year{.Seed = 2407,
                     .Sales = 180,
                     .SalesLow = 15,
                     .SalesHigh = 1800,
                     .OtherRevenue = true,
                     .Purchases = 40,
                     .SideCosts = true,
                     .Wages = 18450.00L,
                     .OtherCosts = 12,
                     .Column14 = true,
                     .OpeningInventory = 96400.00L,
                     .ClosingInventory = 104233.18L,
                     .Code19 = 12800.00L};
    // The copy keeps the seed, but without Neighbours the two draws made ahead of January fall
    // away. The months therefore start earlier in the sequence and do not simply repeat those of
    // the full year.
    BookProfile firstQuarter = year;
    firstQuarter.LastMonth = 3;
    firstQuarter.Neighbours = false;
    firm.Ledgers = {{"FH2024.DFX", BookYear(2024, year)},
                    {"FH2024Q1.DFX", BookYear(2024, firstQuarter)}};
    return firm;
}

}  // namespace

// The length of this list is the 4 in kMostSampleFirms, so adding or removing a firm means
// changing that constant too.
std::vector<SampleFirm> SampleFirms() {
    return {Weldan(), Kowalski(), Zielinska(), FirmaHandlowa()};
}

std::vector<SampleFirm> SampleFirms(int count) {
    if (count < 1 || count > kMostSampleFirms) {
        throw std::invalid_argument("the number of sample firms is 1 to " +
                                    std::to_string(kMostSampleFirms));
    }
    const std::vector<SampleFirm> originals = SampleFirms();
    std::vector<SampleFirm> firms;
    for (int i = 0; i < count; ++i) {
        SampleFirm firm = originals[i % originals.size()];
        // 0 for the first four firms, which stay unmarked; i = 4 is copy 1 of the first firm.
        const int copy = i / static_cast<int>(originals.size());
        if (copy > 0) {
            // The copy number as two digits of base 26: copy 1 gives "AB", 27 gives "BB", and the
            // last one, 675, gives "ZZ". This is why kMostSampleFirms allows 26 * 26 rounds.
            const std::string letters{static_cast<char>('A' + copy / 26),
                                      static_cast<char>('A' + copy % 26)};
            // WELDAN24 becomes WELDANAB24. The folder name must hold a digit, because insert
            // throws for the position a failed search returns.
            firm.Folder.insert(firm.Folder.find_first_of("0123456789"), letters);
            // In front, since a statement name takes only the name's first two words.
            firm.EntityName.insert(0, letters + "-");
            // Steps past the first '=' after "PNa", so that "PNa=Firma" becomes "PNa=AB-Firma".
            // The text is already in Mazovia codes, but the key, the sign and the letters are
            // ASCII, which is the same there.
            const std::size_t value = firm.EntityFile.find('=', firm.EntityFile.find("PNa")) + 1;
            firm.EntityFile.insert(value, letters + "-");
        }
        firms.push_back(std::move(firm));
    }
    return firms;
}

}  // namespace txrv
