#include "domain/domain_option.h"

#include "app/product_info.h"
#include "domain/http_fetch.h"
#include "domain/language_code.h"
#include "domain/program_events.h"
#include "domain/update_check.h"
#include "tool/nk_tool.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/uri.h>

#include <array>
#include <cctype>
#include <cstring>
#include <memory>

DomainOption* g_options = nullptr;

namespace {
// For the whole exchange: the user waits for the answer. The reply is a few
// hundred bytes; anything near the cap is not ours.
constexpr HttpFetchLimits kUpdateLimits = {std::chrono::seconds(5), 64 * 1024};

wxXmlNode* FirstElementFrom(wxXmlNode* node) {
    while (node && node->GetType() != wxXML_ELEMENT_NODE) node = node->GetNext();
    return node;
}
}  // namespace

bool DomainOption::Load() {
    if (!wxFileExists(path_)) return false;
    wxLogNull quiet;  // a broken file leaves the options empty, silently
    if (!document_.Load(path_, "UTF-8")) return false;
    wxXmlNode* root = document_.GetRoot();
    if (!root) return false;
    wxXmlNode* group = FirstElementFrom(root->GetChildren());
    if (!group) return false;

    const std::array<wxString*, 7> entries = {&help_url_, &entry2_,   &support_url_, &entry4_,
                                              &update_url_, &home_url_, &entry7_};
    wxXmlNode* element = FirstElementFrom(group->GetChildren());
    for (wxString* entry : entries) {
        if (!element) return false;
        *entry = element->GetNodeContent();
        if (entry == &update_url_) *entry += "-update.xml";
        element = FirstElementFrom(element->GetNext());
    }
    return true;
}

void DomainOption::CheckForUpdate(wxEvtHandler* target) const {
    if (const std::optional<wxString> latest = FetchLatestVersion(update_url_))
        QueueUpdateResult(target, *latest);
}

std::optional<wxString> DomainOption::FetchLatestVersion(const wxString& update_url) {
    wxURI url(update_url);
    // Only the configured address is fetched, as it is written: this wx has
    // no TLS to offer, and a redirect is never followed.
    if (update_url.empty() || url.GetScheme() != "http" || !url.HasServer()) return std::nullopt;
    long port = 80;
    if (url.HasPort() && (!url.GetPort().ToLong(&port) || port <= 0 || port > 65535))
        return std::nullopt;
    wxString path = url.HasPath() ? url.GetPath() : wxString("/");
    if (url.HasQuery()) path += "?" + url.GetQuery();

    const std::optional<std::string> body = FetchHttp(url.GetServer().ToStdString(), static_cast<int>(port),
                                                      path.ToStdString(), kUpdateLimits);
    if (!body) return wxString();
    wxMemoryInputStream stream(body->data(), body->size());
    return UpdateCheck::ReadLatestVersion(stream);
}

void DomainOption::QueueUpdateResult(wxEvtHandler* target, const wxString& latest) {
    if (!target) return;
    auto* event = new wxCommandEvent(EVT_UPDATE_RESULT, 0);
    // A buffer of its own: the event crosses to the GUI thread.
    event->SetString(wxString(latest.wc_str()));
    target->QueueEvent(event);
}

int DomainOption::ReadLanguage() {
    const wxString path = ProductInfo::GetLanguageFilePath();
    if (!wxFileExists(path)) {
        WriteLanguageTo(path, kLanguageEnglish);
        return kLanguageEnglish;
    }
    return ReadLanguageFrom(path);
}

void DomainOption::WriteLanguage(int code) {
    WriteLanguageTo(ProductInfo::GetLanguageFilePath(), code);
}

int DomainOption::ReadLanguageFrom(const wxString& path) {
    UniqueFile file(NKfopen(path.utf8_str(), "rb"));
    if (!file) return kLanguageDefault;
    // Only the first bytes matter: a code has at most three digits.
    char text[9] = {};
    std::fread(text, 1, 8, file.get());
    const char* cursor = text;
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    int code = 0;
    while (std::isdigit(static_cast<unsigned char>(*cursor))) {
        code = code * 10 + (*cursor - '0');
        ++cursor;
    }
    return code;
}

void DomainOption::WriteLanguageTo(const wxString& path, int code) {
    UniqueFile file(NKfopen(path.utf8_str(), "wb"));
    if (!file) return;  // the language still applies for this run
    std::fprintf(file.get(), "%d", code);
}
