// Folder trees that window tests scan, made in one call.
#pragma once

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>
#include <string>

#include "tests/sample_disc.h"

namespace tamberlo {

inline void Touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// The sample disc under parent/name.
inline QString MakeDisc(const QString& parent, const QString& name) {
  const QString disc = parent + '/' + name;
  QDir().mkpath(disc + "/Music/Live");
  QDir().mkpath(disc + "/Video");
  for (const char* file : sample_disc::kFiles) Touch(disc + '/' + file);
  return disc;
}

// width subfolders in every folder, depth levels below path; no files.
inline void MakeWideTree(const std::string& path, int width, int depth) {
  if (depth == 0) return;
  for (int i = 0; i < width; ++i) {
    const std::string child = path + "/d" + std::to_string(i);
    ::mkdir(child.c_str(), 0755);
    MakeWideTree(child, width, depth - 1);
  }
}

}  // namespace tamberlo
