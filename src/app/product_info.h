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

    // The folder of the user's settings (the language file, and whatever else
    // the program remembers between runs): the platform's per-user data
    // folder with the program's own folder in it, ~/.local/share/quillory
    // on Linux ($XDG_DATA_HOME/quillory). Created when missing.
    static wxString GetFilesDir();
    // GetFilesDir()/language.txt; one left in the folder earlier versions
    // used is moved there first.
    static wxString GetLanguageFilePath();
    // The backup folders the user opened, beside the language file.
    static wxString GetOpenedFoldersFilePath();
    static wxString GetOptionFilePath();

    // The program's folder in a given per-user data folder, created with its
    // missing parents; GetFilesDir uses it with the platform's.
    static wxString FilesDirIn(const wxString& user_data_dir);
    // Where earlier versions kept the settings, in plain sight:
    // documents/<maker> files/<title>. Never created.
    static wxString OldFilesDirIn(const wxString& documents_dir);
    // Moves `old_dir`/language.txt into `new_dir` unless a language file is
    // there already, then removes the old folders if that left them empty.
    // True when a file was moved.
    static bool MoveOldLanguageFile(const wxString& old_dir, const wxString& new_dir);
};

#endif
