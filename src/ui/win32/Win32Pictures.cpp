// Pictures of the embedded resources as the system draws them: bitmaps, PNG pictures decoded by
// the Windows Imaging Component, icons and a bitmap button's glyph.
#include "os/win32/WindowsApi.h"

#include <commctrl.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstring>

#include "os/Resources.h"
#include "ui/win32/Win32Peers.h"

namespace ui::win32 {

namespace {

// A COM interface released when it goes.
template <typename T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** put() { return &p_; }

 private:
  T* p_ = nullptr;
};

// COM on this thread for as long as it lives. A thread that runs COM in the other kind of
// apartment already is fine too: the imaging component works in either.
class ComScope {
 public:
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_;
};

// A PNG as a top-down 32-bit bitmap with premultiplied alpha; null when it cannot be decoded.
HBITMAP DecodePng(std::span<const unsigned char> bytes, int& width, int& height) {
  ComScope com;
  HBITMAP bitmap = nullptr;
  {
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICFormatConverter> converter;
    UINT w = 0;
    UINT h = 0;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()))) ||
        FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) ||
        FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&w, &h)) || w == 0 || h == 0 || w > 4096 || h > 4096) {
      return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(w);
    info.bmiHeader.biHeight = -static_cast<LONG>(h);  // top-down, as the decoder copies rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    if (FAILED(converter->CopyPixels(nullptr, w * 4, w * h * 4, static_cast<BYTE*>(bits)))) {
      DeleteObject(bitmap);
      return nullptr;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
  }
  return bitmap;
}

// The picture of a family drawn for each size ("icons/telvix-64.png", "icons/telvix-16.png")
// that has the given size; the named one itself when the family has no such member.
std::string MemberOfSize(const std::string& name, int size) {
  const std::size_t dash = name.rfind('-');
  const std::size_t dot = name.rfind('.');
  if (dash == std::string::npos || dot == std::string::npos || dot < dash) return name;
  const std::string member = name.substr(0, dash + 1) + std::to_string(size) + name.substr(dot);
  return os::FindResource(member).empty() ? name : member;
}

}  // namespace

bool IsPng(std::span<const unsigned char> bytes) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() > sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0;
}

HBITMAP LoadPicture(const std::string& resource) {
  const auto bytes = os::FindResource(resource);
  BITMAPFILEHEADER file;
  if (bytes.size() < sizeof file + sizeof(BITMAPINFOHEADER)) return nullptr;
  std::memcpy(&file, bytes.data(), sizeof file);
  if (file.bfType != 0x4D42 || file.bfOffBits >= bytes.size()) return nullptr;  // "BM"
  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof file);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bytes.data() + file.bfOffBits,
                                  info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

Picture::Picture(const std::string& resource) {
  const auto bytes = os::FindResource(resource);
  if (IsPng(bytes)) {
    bitmap_ = DecodePng(bytes, width_, height_);
    alpha_ = bitmap_ != nullptr;
    return;
  }
  bitmap_ = LoadPicture(resource);
  if (bitmap_ == nullptr) return;
  BITMAP info;
  GetObjectW(bitmap_, sizeof info, &info);
  width_ = info.bmWidth;
  height_ = info.bmHeight;
}

Picture::~Picture() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void Picture::Draw(HDC dc, int left, int top, int width, int height) const {
  if (bitmap_ == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap_);
  if (alpha_) {
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, left, top, width, height, source, 0, 0, width_, height_, blend);
  } else if (width == width_ && height == height_) {
    BitBlt(dc, left, top, width, height, source, 0, 0, SRCCOPY);
  } else {
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, left, top, width, height, source, 0, 0, width_, height_, SRCCOPY);
  }
  SelectObject(source, old);
  DeleteDC(source);
}

HICON IconFromPicture(const std::string& resource, int size) {
  // A picture drawn for the size looks better than a larger one shrunk.
  const std::string name = MemberOfSize(resource, size);
  const auto bytes = os::FindResource(name);
  if (IsPng(bytes)) {
    // The system reads a PNG as an icon image of its own.
    return CreateIconFromResourceEx(const_cast<PBYTE>(bytes.data()),
                                    static_cast<DWORD>(bytes.size()), TRUE, 0x00030000, size, size,
                                    LR_DEFAULTCOLOR);
  }
  HBITMAP picture = LoadPicture(name);
  if (picture == nullptr) return nullptr;
  BITMAP info;
  GetObjectW(picture, sizeof info, &info);
  HBITMAP mask = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);  // all opaque
  ICONINFO parts{TRUE, 0, 0, mask, picture};
  HICON icon = CreateIconIndirect(&parts);
  DeleteObject(mask);
  DeleteObject(picture);
  return icon;
}

HIMAGELIST GlyphImages(const std::string& resource) {
  HBITMAP glyph = LoadPicture(resource);
  if (glyph == nullptr) return nullptr;
  BITMAP info;
  GetObjectW(glyph, sizeof info, &info);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, glyph);
  const COLORREF background = GetPixel(dc, 0, info.bmHeight - 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  HIMAGELIST images = ImageList_Create(info.bmWidth, info.bmHeight, ILC_COLOR32 | ILC_MASK, 1, 0);
  if (images != nullptr && ImageList_AddMasked(images, glyph, background) < 0) {
    ImageList_Destroy(images);
    images = nullptr;
  }
  DeleteObject(glyph);
  return images;
}

}  // namespace ui::win32
