// theme-sheet OUT.png [LIVE.png]: paints the theme sheet (sheet_painter.h)
// from the staged theme and writes it as PNG; with a second name, also
// photographs the composed windows with the toolkit's own controls in place
// (live_view.h; the screen must be at least 1930 x 640). Lists missing images
// and face entries on standard error and then exits with status 1.
#include "live_view.h"
#include "sheet_painter.h"

#include "app/app_util.h"
#include "window/base/face_file.h"

#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>

#include <cstdio>

namespace {

class SheetApp : public wxApp {
public:
    bool OnInit() override {
        if (argc != 2 && argc != 3) {
            std::fprintf(stderr, "usage: theme-sheet OUT.png [LIVE.png]\n");
            return false;
        }
        output_ = argv[1];
        if (argc == 3) live_output_ = argv[2];
        return true;
    }

    int OnRun() override {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        wxInitAllImageHandlers();
        if (LoadFaceFile(AppUtil::GetInstallDir() + "/Themes/face.xml") != 0) {
            std::fprintf(stderr, "no face file under %s\n", AppUtil::GetInstallDir().utf8_str().data());
            return 1;
        }
        SheetPainter painter;
        const wxBitmap sheet = painter.Paint();
        if (!sheet.ConvertToImage().SaveFile(output_, wxBITMAP_TYPE_PNG)) return 1;
        if (!live_output_.empty() &&
            !ShootLiveView(painter.MainWindow(), painter.KindWindow(), live_output_)) {
            std::fprintf(stderr, "could not photograph the live view\n");
            return 1;
        }
        for (const std::string& problem : painter.problems()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
        }
        return painter.problems().empty() ? 0 : 1;
    }

private:
    wxString output_;
    wxString live_output_;
};

}  // namespace

wxIMPLEMENT_APP(SheetApp);
