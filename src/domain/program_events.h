// The program's own command event types, queued to the top window.
#ifndef QUILLORY_DOMAIN_PROGRAM_EVENTS_H
#define QUILLORY_DOMAIN_PROGRAM_EVENTS_H

#include <wx/event.h>

// The int is the chosen language code.
wxDECLARE_EVENT(EVT_LANGUAGE_CHANGED, wxCommandEvent);
// The string is the latest version found, or empty when the check failed.
wxDECLARE_EVENT(EVT_UPDATE_RESULT, wxCommandEvent);

#endif
