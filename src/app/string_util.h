// Small text operations shared by several windows.
#ifndef QUILLORY_APP_STRING_UTIL_H
#define QUILLORY_APP_STRING_UTIL_H

#include <wx/string.h>

class StringUtil {
public:
    virtual ~StringUtil() = default;

    // The year this program was built, for the rights notice.
    static wxString GetBuildYear();
    // The text after the last blank of a build date such as "Jul 26 2013".
    static wxString YearOf(const wxString& build_date);
};

#endif
