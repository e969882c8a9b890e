// The product's identity texts and every per-user path derived from them.
#ifndef QUILLORY_APP_PRODUCT_INFO_H
#define QUILLORY_APP_PRODUCT_INFO_H

#include <wx/string.h>

class ProductInfo {
public:
    virtual ~ProductInfo() = default;

    static wxString GetCompanyName();
    static wxString GetProductTitle();
    static wxString GetVersion();

    // The user's documents folder with forward slashes; empty when unknown.
    static wxString GetDocumentsDir();
    // documents/<maker><suffix>/<title>, creating the two last levels when
    // they are missing.
    static wxString GetDataDir(const wxString& suffix);
    static wxString GetFilesDir();
    static wxString GetLanguageFilePath();
    // The backup folders the user opened, beside the language file.
    static wxString GetOpenedFoldersFilePath();
    static wxString GetOptionFilePath();

    // GetDataDir below a given documents folder; GetDataDir uses it with the
    // user's own.
    static wxString DataDirIn(const wxString& documents_dir, const wxString& suffix);
};

#endif
