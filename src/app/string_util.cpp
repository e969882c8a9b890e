#include "app/string_util.h"

wxString StringUtil::GetBuildYear() { return YearOf(__DATE__); }

wxString StringUtil::YearOf(const wxString& build_date) {
    return build_date.AfterLast(' ');
}
