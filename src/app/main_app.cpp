#include "app/main_app.h"

#include "app/app_util.h"
#include "app/product_info.h"
#include "domain/domain_option.h"
#include "window/base/face_file.h"
#include "window/base/image_util.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include <wx/stdpaths.h>

wxIMPLEMENT_APP(MainApp);

bool MainApp::OnInit() {
    // Whatever wx places in the user's folders follows XDG on Linux, as the
    // program's own settings folder does (ProductInfo::GetFilesDir).
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);

    // Theme images are read from inside the zip package ("#zip:" locations);
    // photos come in every format, HEIC above all.
    ImageUtil::RegisterHandlers();

    // A missing or broken option.cfg leaves every address empty; the program
    // still runs.
    g_options = new DomainOption(ProductInfo::GetOptionFilePath());
    g_options->Load();

    LoadFaceFile(AppUtil::GetInstallDir() + "/Themes/face.xml");

    auto* frame = new MainFrameZArizirOrazid;
    frame->Create(MainFrameZArizirOrazid::kFrameId, ProductInfo::GetProductTitle());
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

int MainApp::OnExit() {
    delete g_options;
    g_options = nullptr;
    return 0;
}
