#include "domain/program_events.h"

wxDEFINE_EVENT(EVT_LANGUAGE_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_UPDATE_RESULT, wxCommandEvent);
