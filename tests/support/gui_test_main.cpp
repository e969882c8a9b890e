// Entry of the test programs that open windows. The application object must
// exist before wxEntryStart, or GTK is never initialised.
#include "test_environment.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv) {
    PrepareTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display, so ctest can discover them anywhere.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) return 2;
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
