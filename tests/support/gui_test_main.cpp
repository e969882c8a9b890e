// Entry of the test programs that open windows. The application object must
// exist before wxEntryStart, or GTK is never initialised.
#include "test_environment.h"

#include "app/app_util.h"
#include "window/base/face_file.h"
#include "window/base/image_util.h"

#include <gtest/gtest.h>
#include <wx/app.h>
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
    // As the program starts: image handlers, and the staged face file.
    ImageUtil::RegisterHandlers();
    LoadFaceFile(AppUtil::GetInstallDir() + "/Themes/face.xml");
    int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
