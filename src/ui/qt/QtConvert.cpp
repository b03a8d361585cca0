/*
 * Turns the component layer's text, colours, fonts and embedded picture names into Qt values. The
 * functions share no state of their own; only the system-colour path reads anything beyond its
 * argument, namely the application's current palette.
 */
#include "ui/qt/QtConvert.h"

#include <QApplication>
#include <QPalette>

#include "os/Resources.h"

namespace ui::qt {

QString ToDisplayText(const std::string& s) {
  QString text = ToQString(s);
  // Pairs are replaced before lone "\r" characters: the other order would turn each "\r\n" into
  // two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QColor ToQColor(TColor color) {
  // A plain colour is split into its red, green and blue parts; only a system colour reaches the
  // palette.
  if (!IsSystemColor(color)) return {RedOf(color), GreenOf(color), BlueOf(color)};
  const QPalette palette = QApplication::palette();
  switch (SystemColorIndex(color)) {
    case 5:  // the window (text entry) background
      return palette.color(QPalette::Base);
    case 8:  // window text
      return palette.color(QPalette::WindowText);
    case 13:  // highlight
      return palette.color(QPalette::Highlight);
    case 16:  // button shadow
      return palette.color(QPalette::Dark);
    case 20:  // button highlight
      return palette.color(QPalette::Light);
    case 15:  // button face
      return palette.color(QPalette::Button);
    case 24:  // tooltip background
      return palette.color(QPalette::ToolTipBase);
    // Every system index not listed above gets the window background colour.
    default:
      return palette.color(QPalette::Window);
  }
}

QFont ToQFont(const TFont& font) {
  QFont result;
  // The control's own family comes first, so it wins wherever it is installed; the others are
  // tried in the order given.
  QStringList families{ToQString(font.Name)};
  // "宋体" rarely exists on Linux; fall back to the CJK fonts a desktop usually has.
  families << QStringLiteral("SimSun") << QStringLiteral("WenQuanYi Zen Hei Sharp")
           << QStringLiteral("WenQuanYi Zen Hei") << QStringLiteral("Noto Sans CJK SC")
           << QStringLiteral("Noto Sans SC");
  result.setFamilies(families);
  // Height is taken as a pixel size, not a point size, so text keeps its designed pixel height.
  result.setPixelSize(font.Height);
  result.setBold(font.Bold);
  result.setItalic(font.Italic);
  result.setUnderline(font.Underline);
  return result;
}

QPixmap LoadPicture(const std::string& resource) {
  QPixmap pixmap;
  auto bytes = os::FindResource(resource);
  // An unknown name yields no bytes, and the pixmap stays null; callers test isNull.
  if (!bytes.empty()) {
    pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
  }
  return pixmap;
}

}  // namespace ui::qt
