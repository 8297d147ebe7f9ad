// The job's options and the queue's read as page settings: the Quillet
// names, the common names where they fit, which wins, and what is passed
// over; the filter's command line; the options through the print system's
// library with the PPD files the build makes.
#include "filter/queue_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/cups_job.h"
#include "support/case_name.h"

namespace quillet::filter {
namespace {

using test::PrintTo;

// The values from tabSize on are the expected result, and their initialisers are what an empty
// queue and job give. Rows are filled in by position, so one that differs just in style still
// spells out the fields before it and leaves off those after.
struct SettingsCase {
  const char* name;
  OptionList queue;
  OptionList job;
  int tabSize = 8;
  int pad = 0;
  bool mashed = false;
  bool pageNumbers = true;
  char style = '0';
  PrinterFamily family = PrinterFamily::Epson;
};

class SettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTest, ReadAsTheQueueSays) {
  const SettingsCase& c = GetParam();
  // Both lists have the same type, so swapping the queue's and the job's would compile and turn
  // the precedence round.
  const QueueSettings s = ReadQueueSettings(c.queue, c.job);
  EXPECT_EQ(s.tabSize, c.tabSize);
  EXPECT_EQ(s.pad, c.pad);
  EXPECT_EQ(s.mashed, c.mashed);
  EXPECT_EQ(s.pageNumbers, c.pageNumbers);
  EXPECT_EQ(s.style, c.style);
  EXPECT_EQ(s.family, c.family);
}

// A Quillet name in the job wins over a common name there, and either wins over the queue:
// QuilletPad 1 beats page-left 6, and cpi 17 beats the queue's 10-nlq and gives style 3. columns 2
// means mashed, and columns 1 takes it off even where the queue sets it. A bad value counts as not
// given, so the job's pad of 10 leaves the queue's 4 in force.
INSTANTIATE_TEST_SUITE_P(
    Options, SettingsTest,
    testing::Values(
        SettingsCase{"Defaults", {}, {}},
        SettingsCase{"QuilletNames",
                     {},
                     {{"QuilletTabSize", "4"},
                      {"QuilletPad", "5"},
                      {"QuilletMashed", "True"},
                      {"QuilletPageNumbers", "False"},
                      {"QuilletStyle", "condensed"}},
                     4,
                     5,
                     true,
                     false,
                     '3'},
        SettingsCase{
            "QueueDefaults",
            {{"QuilletPad", "2"}, {"QuilletStyle", "12-nlq"}, {"QuilletPrinterType", "toshiba"}},
            {},
            8,
            2,
            false,
            true,
            '1',
            PrinterFamily::Toshiba},
        SettingsCase{"JobOverQueue", {{"QuilletPad", "2"}}, {{"QuilletPad", "7"}}, 8, 7},
        SettingsCase{"CommonNames",
                     {},
                     {{"TabWidth", "3"},
                      {"page-left", "6"},
                      {"columns", "2"},
                      {"prettyprint", "no"},
                      {"cpi", "12"}},
                     3,
                     6,
                     true,
                     false,
                     '2'},
        SettingsCase{"CommonOverQueue",
                     {{"QuilletStyle", "10-nlq"}},
                     {{"cpi", "17"}},
                     8,
                     0,
                     false,
                     true,
                     '3'},
        SettingsCase{
            "QuilletNameOverCommon",
            {},
            {{"QuilletPad", "1"}, {"page-left", "6"}, {"QuilletStyle", "default"}, {"cpi", "12"}},
            8,
            1},
        SettingsCase{"TenCpiIsTheDraftReset", {}, {{"cpi", "10"}}, 8, 0, false, true, '5'},
        SettingsCase{"OneColumn", {{"QuilletMashed", "True"}}, {{"columns", "1"}}},
        // Out of range, not a number, not a choice, not a name: passed over.
        SettingsCase{"BadValuesPassedOver",
                     {{"QuilletPad", "4"}},
                     {{"QuilletTabSize", "0"},
                      {"QuilletPad", "10"},
                      {"TabWidth", "x"},
                      {"cpi", "15"},
                      {"columns", "3"},
                      {"QuilletStyle", "bold"},
                      {"QuilletMashed", "maybe"},
                      {"QuilletPrinterType", "daisy"},
                      {"Frobnicate", "1"}},
                     8,
                     4},
        SettingsCase{
            "NamesInAnyCase", {}, {{"quilletpad", "3"}, {"QUILLETMASHED", "yes"}}, 8, 3, true}),
    test::CaseName{});

TEST(FilterArgsTest, TheJobsWords) {
  struct Case {
    std::vector<const char*> argv;
    bool ok;
    int copies;
    const char* file;
  };
  // Six or seven words are accepted, the program's name included; the seventh is the file, and
  // without it the file is empty. A copy count that is no number becomes 1 and is not a refusal.
  const Case cases[] = {
      {{"q", "7", "ann", "notes", "3", "QuilletPad=2", "/tmp/x"}, true, 3, "/tmp/x"},
      {{"q", "7", "ann", "notes", "1", ""}, true, 1, ""},  // standard input
      {{"q", "7", "ann", "notes", "", ""}, true, 1, ""},   // no count: one copy
      {{"q", "7", "ann", "notes", "zero", ""}, true, 1, ""},
      {{"q", "7", "ann", "notes"}, false, 0, ""},                // too few words
      {{"q", "1", "2", "3", "4", "5", "6", "7"}, false, 0, ""},  // too many
  };
  for (const Case& c : cases) {
    FilterArgs args;
    std::string error;
    const bool ok = ParseFilterArgs(static_cast<int>(c.argv.size()), c.argv.data(), args, error);
    ASSERT_EQ(ok, c.ok) << c.argv.size() << " words";
    // After a refusal the args are not looked at, so copies and file in those rows are fillers.
    if (!ok) {
      EXPECT_NE(error.find("Usage: quillet-escp"), std::string::npos);
      continue;
    }
    EXPECT_EQ(args.copies, c.copies);
    EXPECT_EQ(args.file, c.file);
    // The sixth word is handed over as it stands; ReadJobOptions is what takes such a string
    // apart.
    EXPECT_EQ(args.options, c.argv[5]);
  }
}

TEST(StyleNamesTest, BothWays) {
  for (char style : {'0', '1', '2', '3', '4', '5'}) {
    // x is no style, so a StyleFromName that returned true without writing its result would be
    // caught.
    char back = 'x';
    ASSERT_TRUE(StyleFromName(StyleName(style), back)) << style;
    EXPECT_EQ(back, style);
  }
  char style = '0';
  EXPECT_FALSE(StyleFromName("11-nlq", style));
}

// Of these sizes the fanfold ones give a form length. Letter and A4 give an empty setting, the
// value the form parser takes as unset.
TEST(FormSettingTest, ThePpdsPageSizes) {
  EXPECT_EQ(FormSettingFor("Letter"), "");
  EXPECT_EQ(FormSettingFor("FanFoldUS"), "11in");
  EXPECT_EQ(FormSettingFor("FanFoldGerman"), "12in");
  EXPECT_EQ(FormSettingFor("A4"), "");
}

// The PPD files as the build makes them, read as the filter reads them.
std::string Ppd(const char* name) {
  // The directory is made a std::string first because + cannot join two plain C strings.
  return std::string(QUILLET_PPD_DIR) + "/" + name + ".ppd";
}

TEST(JobOptionsTest, ThePpdsDefaultsAndTheJobsChoices) {
  // With no job options, the values checked below come from the PPD's defaults. The path is a
  // temporary that dies at the end of this statement, so the result must not keep its pointer.
  const JobOptions plain = ReadJobOptions("", Ppd("quillet-epson9").c_str());
  ASSERT_FALSE(plain.ppdUnreadable);
  QueueSettings s = ReadQueueSettings(plain.queue, plain.job);
  EXPECT_EQ(s.tabSize, 8);
  EXPECT_EQ(s.pad, 0);
  EXPECT_FALSE(s.mashed);
  EXPECT_TRUE(s.pageNumbers);
  EXPECT_EQ(s.style, '0');
  EXPECT_EQ(s.family, PrinterFamily::Epson);
  EXPECT_EQ(s.pageSize, "Letter");

  // The print system's spellings: a name alone is yes, "no" before it no;
  // a value in quotes; media picks the page size.
  const JobOptions job = ReadJobOptions(
      "QuilletPad=5 QuilletMashed noQuilletPageNumbers QuilletStyle='12-draft' "
      "PageSize=FanFoldGerman job-uuid=urn:uuid:1 QuilletTabSize=12",
      Ppd("quillet-toshiba").c_str());
  // s is replaced as a whole, so nothing carries over from the first queue. The family can come
  // just from the Toshiba PPD, as the job's string names no printer type.
  s = ReadQueueSettings(job.queue, job.job);
  EXPECT_EQ(s.pad, 5);
  EXPECT_TRUE(s.mashed);
  EXPECT_FALSE(s.pageNumbers);
  EXPECT_EQ(s.style, '2');
  EXPECT_EQ(s.tabSize, 8);  // 12 is no choice of the queue
  EXPECT_EQ(s.family, PrinterFamily::Toshiba);
  EXPECT_EQ(s.pageSize, "FanFoldGerman");
}

// A null path means the queue has no PPD and is not reported as unreadable, while a path that
// cannot be read sets the flag. Either way the job's own options are still read, so the pad of 3
// survives.
TEST(JobOptionsTest, NoPpdOrAnUnreadableOne) {
  const JobOptions none = ReadJobOptions("QuilletPad=3", nullptr);
  EXPECT_FALSE(none.ppdUnreadable);
  EXPECT_EQ(ReadQueueSettings(none.queue, none.job).pad, 3);
  const JobOptions missing = ReadJobOptions("QuilletPad=3", "/nonexistent/queue.ppd");
  EXPECT_TRUE(missing.ppdUnreadable);
  EXPECT_EQ(ReadQueueSettings(missing.queue, missing.job).pad, 3);
}

}  // namespace
}  // namespace quillet::filter
