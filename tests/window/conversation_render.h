// Draws a conversation view's rows off screen, as its paint handler does,
// for tests that look at the pixels.
#ifndef QUILLORY_TESTS_WINDOW_CONVERSATION_RENDER_H
#define QUILLORY_TESTS_WINDOW_CONVERSATION_RENDER_H

#include "window/content/vo_kind_message_window.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

// The view's rows top..top + height, 462 pixels wide.
inline wxImage RenderConversationRows(VoKindMessageWindow& view, int top, int height) {
    wxBitmap bitmap(462, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetDeviceOrigin(0, -top);
    view.PaintRows(dc, top, top + height);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

#endif
