// Entry of the test programs that need wxWidgets' base library (events,
// threads) but no display.
#include "test_environment.h"

#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    PrepareTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    wxInitializer initializer;
    if (!initializer.IsOk()) return 2;
    return RUN_ALL_TESTS();
}
