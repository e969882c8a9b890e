#include "window/content/kept_checks.h"

#include "domain/kind_obj.h"

#include <gtest/gtest.h>

TEST(KeptChecksTest, KeptPerKindForOneBackupAndForgottenForAnother) {
    Device first;
    Device second;
    KeptChecks checks;
    checks.UseFor(&first);
    checks.Keep(kKindCallHistory, {1, 3});
    checks.Keep(kKindCameraRoll, {0});
    checks.Keep(kKindCount, {0});  // no kind: ignored

    const struct {
        int code;
        int index;
        bool checked;
    } cases[] = {
        {kKindCallHistory, 1, true},
        {kKindCallHistory, 3, true},
        {kKindCallHistory, 2, false},
        {kKindCameraRoll, 0, true},
        {kKindContacts, 1, false},
        {kKindCount, 0, false},
        {-1, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checks.IsChecked(c.code, c.index), c.checked) << c.code << "/" << c.index;

    checks.UseFor(&first);  // the same backup again
    EXPECT_TRUE(checks.IsChecked(kKindCallHistory, 3));
    checks.UseFor(&second);
    EXPECT_FALSE(checks.IsChecked(kKindCallHistory, 3));
    EXPECT_FALSE(checks.IsChecked(kKindCameraRoll, 0));
    checks.UseFor(&first);  // what was kept before is gone for good
    EXPECT_FALSE(checks.IsChecked(kKindCallHistory, 1));
}

// Under a filter only the items on screen change their checks: a checked
// item the filter hides stays checked.
TEST(KeptChecksTest, KeepingTheShownItemsLeavesTheHiddenOnesAsTheyWere) {
    Device device;
    KeptChecks checks;
    checks.UseFor(&device);
    checks.Keep(kKindNotes, {0, 2, 5});
    checks.KeepShown(kKindNotes, {2, 3, 4}, {3, 4});  // 2 cleared, 3 and 4 checked on screen
    for (int index = 0; index < 7; ++index) {
        const bool expected = index == 0 || index == 3 || index == 4 || index == 5;
        EXPECT_EQ(checks.IsChecked(kKindNotes, index), expected) << index;
    }
    checks.KeepShown(kKindNotes, {}, {});
    EXPECT_TRUE(checks.IsChecked(kKindNotes, 5));
}
