// The component update list: Info.txt of the program folder against the installed versions.
#include "program/services/update_list.h"

#include "platform/testing/messagebox.h"
#include "tests/support/case_name.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QListWidget>
#include <gtest/gtest.h>

namespace {

const QStringList kInstalled = {"5.0.0.361", "5.0.0.361", "",          "5.0.0.361", "3.1.0.80",
                                "5.0.0.361", "5.0.0.361", "5.0.0.361", "5.0.0.361"};

struct ListCase {
    const char* name;
    QStringList info;
    QStringList listed;
};

class UpdateList : public ::testing::TestWithParam<ListCase> {};

TEST_P(UpdateList, ListsTheComponentsWithANewerVersion) {
    const ListCase& c = GetParam();
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(
        testing_support::writeBytes(folder.file(QStringLiteral("\\Info.txt")), testing_support::cp932Lines(c.info)));
    // The hook replaces the installed versions for this test only and is cleared again at the end,
    // so later tests do not see these nine.
    Ombrix::entranceComponentVersions() = [] { return kInstalled; };
    Ombrix::Update* window = Ombrix::updateListWindow().load();
    // A second load hands back the same window rather than building another.
    ASSERT_EQ(Ombrix::updateListWindow().load(), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Form3"));
    // List2 gets one row per installed version, nine here.
    EXPECT_EQ(window->List2->count(), kInstalled.size());

    // Load twice: one list.
    for (int load = 0; load < 2; ++load) {
        // Each click rereads Info.txt; clicking twice shows the old rows are cleared rather than
        // appended to.
        window->Label11_Click();
        QStringList names;
        for (int i = 0; i < window->List1->count(); ++i) {
            names << window->List1->item(i)->text();
            EXPECT_EQ(window->List1->item(i)->checkState(), Qt::Unchecked);
        }
        EXPECT_EQ(names, c.listed);
    }
    Ombrix::updateListWindow().unload();
    Ombrix::entranceComponentVersions() = {};
}

const ListCase kLists[] = {
    {"equal_lists_none", {"Presaro,5.0.0.361"}, {}},
    {"numeric_compare",
     {"Presaro,5.0.0.400", "Annalor,5.0.0.99", "stream,5.0.0.4", "Ticklume,5.0.0.4"},
     {"Presaro", "stream"}},
    {"missing_component_beaten", {"Presaro,5.0.0.361", "Annalor,5.0.0.361", "stream,1.0.0.0,extra"}, {"stream"}},
    {"more_lines_than_components",
     {"a,1", "b,1", "c,1", "d,1", "e,1", "f,1", "g,1", "h,1", "i,1", "j,0.0.0.1", "k", "l,", "m,x.1"},
     {"c", "j"}},
    {"bad_version_fields_passed_over", {"Presaro", "Annalor,", "stream,new"}, {}},
};
// NameField turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateList, ::testing::ValuesIn(kLists), testing_support::NameField());

// Only the exact name Info.txt is read, so info.TXT written before the second click still fails:
// both clicks give the cannot-open message and the list stays empty.
TEST(UpdateListFile, OnlyTheExactNameOpens) {
    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    Ombrix::Update window;
    window.Label11_Click();
    testing_support::writeBytes(folder.file(QStringLiteral("\\info.TXT")), testing_support::cp932Lines({"a,1"}));
    window.Label11_Click();
    ASSERT_EQ(messages.records.size(), 2);
    EXPECT_EQ(messages.records[0].text, QStringLiteral("データを開けません"));
    EXPECT_EQ(window.List1->count(), 0);
}

TEST(UpdateListFile, LinesMayEndInLf) {
    testing_support::TempProgramFolder folder;
    testing_support::writeBytes(folder.file(QStringLiteral("\\Info.txt")), "a,1\nb,2\n");
    Ombrix::Update window;
    window.Label11_Click();
    EXPECT_EQ(window.List1->count(), 2);
    // Label7 closes the window.
    window.Label7_Click();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
