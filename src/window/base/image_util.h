// Theme images out of the package Themes/default.zip, and the two bitmap
// operations the skin is built from: cutting a rectangle out of a bitmap and
// covering a bitmap with copies of a smaller one.
#ifndef QUILLORY_WINDOW_BASE_IMAGE_UTIL_H
#define QUILLORY_WINDOW_BASE_IMAGE_UTIL_H

#include <wx/bitmap.h>
#include <wx/string.h>

#include <memory>

class ImageUtil {
public:
    virtual ~ImageUtil() = default;

    // The theme image with that name (theme_images.h); the null bitmap when
    // the package or the image cannot be read. Nothing is cached: every call
    // opens the package again and gives an independent bitmap.
    static wxBitmap GetThemeBitmap(const wxString& name, wxBitmapType type = wxBITMAP_TYPE_PNG);
    // Registers what image loading relies on: the zip handler of the virtual
    // file system (theme images live in a zip) and every image format,
    // HEIC included. Start-up calls it once; later calls do nothing.
    static void RegisterHandlers();

    // The same on the heap, owned by the caller; null when it cannot be read.
    static std::unique_ptr<wxBitmap> LoadThemeBitmap(const wxString& name,
                                                     wxBitmapType type = wxBITMAP_TYPE_PNG);

    // A new bitmap of width x height holding that rectangle of the source,
    // with its mask and transparency. A rectangle with no area gives the null
    // bitmap; parts of the rectangle outside the source come out black.
    static wxBitmap CropBitmap(const wxBitmap& source, int x, int y, int width, int height);
    static std::unique_ptr<wxBitmap> NewCroppedBitmap(const wxBitmap& source, int x, int y,
                                                      int width, int height);

    // Covers the destination with copies of the tile from its top left corner,
    // row by row; the last copies of a row and of a column are cut to fit.
    // Masked pixels of the tile leave the destination as it was.
    static void TileBitmap(wxBitmap& destination, const wxBitmap& tile);

    // A bitmap of width x height whose pixels are all fully transparent: the
    // canvas that button images are composed on.
    static wxBitmap TransparentBitmap(int width, int height);

    // The bitmap with every pixel moved `amount` (0 to 1) of the way to the
    // colour, its transparency kept: a theme image in another tone.
    static wxBitmap TintedBitmap(const wxBitmap& source, const wxColour& colour, double amount);

    // Installation folder + "/Themes/default.zip".
    static wxString ThemePackagePath();
    // The virtual file system location of an image inside the package.
    static wxString ThemeLocation(const wxString& name);
};

#endif
