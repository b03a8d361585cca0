// Conversions between the component layer's values and Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <string>

#include "ui/Types.h"

namespace ui::qt {

inline QString ToQString(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string FromQString(const QString& s) { return s.toUtf8().toStdString(); }

// Text for display: "\r\n" and a lone "\r" become line breaks.
QString ToDisplayText(const std::string& s);
// System colours map onto the application palette.
QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
// An embedded picture; a null pixmap when there is none of that name.
QPixmap LoadPicture(const std::string& resource);

}  // namespace ui::qt
