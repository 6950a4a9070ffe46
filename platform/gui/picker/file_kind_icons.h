// Icons and type names for file dialogs, told from an entry's kind alone.
#pragma once

class QAbstractFileIconProvider;

namespace tamberlo {

/// A provider that never opens or reads a file: Qt's own guesses each file's
/// type from its first bytes, which blocks for good on a pipe with no writer
/// or a kernel file such as /proc/kmsg. Folders show as "Папка", other
/// entries as "Файл". Made on the GUI thread at first use; the dialogs'
/// background threads may then call it.
QAbstractFileIconProvider* FileKindIconProvider();

}  // namespace tamberlo
