// The parser helper as built: a position-independent executable whose
// relocations are all resolved at start and then made read-only (full RELRO),
// so that a write through a parser fault finds no fixed address and no
// function pointer table to overwrite.
#include <gtest/gtest.h>

#include <elf.h>

#include <QByteArray>
#include <QFile>
#include <cstring>

namespace {

template <typename T>
bool ReadAt(const QByteArray& image, std::size_t offset, T& value) {
  if (offset > std::size_t(image.size()) || sizeof(T) > std::size_t(image.size()) - offset) return false;
  std::memcpy(&value, image.constData() + offset, sizeof(T));
  return true;
}

TEST(RenderHelperBuild, IsPositionIndependentWithFullRelro) {
  QFile file(QStringLiteral(CANTAVO_BIN_DIR "/cantavo-render"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray image = file.readAll();
  Elf64_Ehdr header;
  ASSERT_TRUE(ReadAt(image, 0, header));
  ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
  ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
  EXPECT_EQ(header.e_type, ET_DYN) << "not position-independent";

  bool relro = false;
  bool bindNow = false;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    ASSERT_TRUE(ReadAt(image, header.e_phoff + std::size_t(i) * header.e_phentsize, segment));
    if (segment.p_type == PT_GNU_RELRO) relro = true;
    if (segment.p_type != PT_DYNAMIC) continue;
    for (std::size_t at = segment.p_offset; at + sizeof(Elf64_Dyn) <= segment.p_offset + segment.p_filesz;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      ASSERT_TRUE(ReadAt(image, at, entry));
      if ((entry.d_tag == DT_FLAGS && (entry.d_un.d_val & DF_BIND_NOW)) ||
          (entry.d_tag == DT_FLAGS_1 && (entry.d_un.d_val & DF_1_NOW)))
        bindNow = true;
    }
  }
  EXPECT_TRUE(relro) << "no RELRO segment";
  EXPECT_TRUE(bindNow) << "relocations not resolved at start: partial RELRO";
}

}  // namespace
