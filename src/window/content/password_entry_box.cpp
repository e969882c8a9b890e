#include "window/content/password_entry_box.h"

#include "app/product_info.h"

#include <openssl/crypto.h>
#include <wx/textctrl.h>

PasswordEntryBox::PasswordEntryBox(wxWindow* parent, const wxString& question)
    : wxPasswordEntryDialog(parent, question, ProductInfo::GetProductTitle()) {}

void PasswordEntryBox::TakePassword(std::string* out) {
    if (m_textctrl) m_value = m_textctrl->GetValue();
    {
        const wxScopedCharBuffer utf8 = m_value.utf8_str();
        out->assign(utf8.data(), utf8.length());
        OPENSSL_cleanse(const_cast<char*>(utf8.data()), utf8.length());
    }
    // Overwritten where it lies, not merely released: a freed buffer keeps
    // its bytes until reused.
    for (wxString::iterator it = m_value.begin(); it != m_value.end(); ++it) *it = ' ';
    m_value.clear();
    // The toolkit zeroes what the control held when its text is replaced.
    if (m_textctrl) m_textctrl->ChangeValue(wxString());
}
