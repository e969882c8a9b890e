// The application object: brings the program up in a fixed order.
#ifndef QUILLORY_APP_MAIN_APP_H
#define QUILLORY_APP_MAIN_APP_H

#include <wx/app.h>

class MainApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(MainApp);

#endif
