#pragma once
// Small helpers shared by the fuzz targets: the raw input as Qt and std types.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline QByteArray FuzzBytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline std::string_view FuzzView(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline QString FuzzText(const std::uint8_t* data, std::size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}
