#include "app/main_app.h"

#include "app/app_util.h"
#include "app/product_info.h"
#include "domain/domain_option.h"
#include "domain/heif_image_handler.h"
#include "window/base/face_file.h"
#include "window/frame/main_frame.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>

wxIMPLEMENT_APP(MainApp);

bool MainApp::OnInit() {
    // Theme images are read from inside the zip package ("#zip:" locations).
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxInitAllImageHandlers();
    wxImage::AddHandler(new HeifImageHandler);  // most iPhone photos are HEIC

    // A missing or broken option.cfg leaves every address empty; the program
    // still runs.
    g_options = new DomainOption(ProductInfo::GetOptionFilePath());
    g_options->Load();

    LoadFaceFile(AppUtil::GetInstallDir() + "/Themes/face.xml");

    auto* frame = new MainFrame;
    frame->Create(2000, ProductInfo::GetProductTitle(), wxSize(960, 640));
    SetTopWindow(frame);
    frame->Show(true);
    return true;
}

int MainApp::OnExit() {
    delete g_options;
    g_options = nullptr;
    return 0;
}
