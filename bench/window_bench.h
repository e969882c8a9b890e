// What the benchmarks that drive the real windows share: the program's main
// frame over a folder of backups, and an event loop run until a condition
// holds. Run them under a display (xvfb-run).
#ifndef QUILLORY_BENCH_WINDOW_BENCH_H
#define QUILLORY_BENCH_WINDOW_BENCH_H

#include "app/app_util.h"
#include "app/product_info.h"
#include "window/base/face_file.h"
#include "window/base/image_util.h"
#include "window/frame/main_frame_zarizir_orazid.h"

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace window_bench {

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Runs the event loop until `done` holds; false after two minutes.
inline bool Pump(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
    return true;
}

// Starts wx and shows the main frame, which lists the backups in `folder`;
// null when wx cannot start.
inline MainFrameZArizirOrazid* OpenMainFrame(int& argc, char** argv, const std::string& folder) {
    setenv("QUILLORY_BACKUP_PATH", folder.c_str(), 1);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv)) return nullptr;
    wxTheApp->CallOnInit();
    ImageUtil::RegisterHandlers();
    LoadFaceFile(AppUtil::GetInstallDir() + "/Themes/face.xml");
    auto* frame = new MainFrameZArizirOrazid;
    frame->Create(2000, ProductInfo::GetProductTitle());
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    return frame;
}

}  // namespace window_bench

#endif
