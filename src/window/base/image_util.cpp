#include "window/base/image_util.h"

#include "domain/heif_image_handler.h"

#include "app/app_util.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>

wxString ImageUtil::ThemePackagePath() { return AppUtil::GetInstallDir() + "/Themes/default.zip"; }

wxString ImageUtil::ThemeLocation(const wxString& name) {
    // The inner name stays as it is: the zip handler looks it up unescaped.
    return wxFileSystem::FileNameToURL(wxFileName(ThemePackagePath())) + "#zip:" + name;
}

wxBitmap ImageUtil::GetThemeBitmap(const wxString& name, wxBitmapType type) {
    // A missing image is reported to the caller by the null bitmap, not to the
    // user by the toolkit's log window.
    wxLogNull quiet;
    wxFileSystem file_system;
    std::unique_ptr<wxFSFile> file(file_system.OpenFile(ThemeLocation(name), wxFS_READ));
    if (!file || !file->GetStream()) return wxNullBitmap;
    wxImage image;
    if (!image.LoadFile(*file->GetStream(), type, -1)) return wxNullBitmap;
    wxBitmap bitmap(image, -1);
    return bitmap.IsOk() ? bitmap : wxNullBitmap;
}

std::unique_ptr<wxBitmap> ImageUtil::LoadThemeBitmap(const wxString& name, wxBitmapType type) {
    wxBitmap bitmap = GetThemeBitmap(name, type);
    if (!bitmap.IsOk()) return nullptr;
    return std::make_unique<wxBitmap>(bitmap);
}

wxBitmap ImageUtil::CropBitmap(const wxBitmap& source, int x, int y, int width, int height) {
    if (!source.IsOk() || width <= 0 || height <= 0) return wxNullBitmap;
    const wxRect wanted(x, y, width, height);
    const wxRect inside = wanted.Intersect(wxRect(source.GetSize()));
    if (inside == wanted) return source.GetSubBitmap(wanted);

    wxBitmap result(width, height);
    wxMemoryDC dc(result);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (!inside.IsEmpty()) {
        dc.DrawBitmap(source.GetSubBitmap(inside), inside.x - x, inside.y - y, true);
    }
    dc.SelectObject(wxNullBitmap);
    return result;
}

std::unique_ptr<wxBitmap> ImageUtil::NewCroppedBitmap(const wxBitmap& source, int x, int y,
                                                      int width, int height) {
    return std::make_unique<wxBitmap>(CropBitmap(source, x, y, width, height));
}

void ImageUtil::TileBitmap(wxBitmap& destination, const wxBitmap& tile) {
    if (!destination.IsOk() || !tile.IsOk()) return;
    const int tile_width = tile.GetWidth();
    const int tile_height = tile.GetHeight();
    if (tile_width <= 0 || tile_height <= 0) return;
    const int width = destination.GetWidth();
    const int height = destination.GetHeight();

    wxMemoryDC source;
    source.SelectObjectAsSource(tile);
    wxMemoryDC target(destination);
    for (int y = 0; y < height; y += tile_height) {
        for (int x = 0; x < width; x += tile_width) {
            target.Blit(x, y, std::min(tile_width, width - x), std::min(tile_height, height - y),
                        &source, 0, 0, wxCOPY, true);
        }
    }
    target.SelectObject(wxNullBitmap);
    source.SelectObject(wxNullBitmap);
}

wxBitmap ImageUtil::TransparentBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return wxNullBitmap;
    wxImage image(width, height, true);
    image.SetAlpha();
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    return wxBitmap(image, 32);
}

void ImageUtil::RegisterHandlers() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxInitAllImageHandlers();
    wxImage::AddHandler(new HeifImageHandler);  // most iPhone photos are HEIC
}

wxBitmap ImageUtil::TintedBitmap(const wxBitmap& source, const wxColour& colour, double amount) {
    if (!source.IsOk()) return wxBitmap();
    wxImage image = source.ConvertToImage();
    unsigned char* pixel = image.GetData();
    const size_t count = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    const unsigned char target[3] = {colour.Red(), colour.Green(), colour.Blue()};
    for (size_t i = 0; i < count; ++i, pixel += 3) {
        for (int c = 0; c < 3; ++c)
            pixel[c] = static_cast<unsigned char>(pixel[c] + (target[c] - pixel[c]) * amount + 0.5);
    }
    return wxBitmap(image);
}
