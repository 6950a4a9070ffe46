# Precompiled headers: Qt's and GoogleTest's headers are most of what each of
# our files costs to compile, and CI builds the tree three times. One header
# set is compiled once per build and shared by every target of its kind (the
# flags of a build are the same for all of them); -Winvalid-pch says so if a
# target's flags ever stop matching, where the headers would be read again.
# GCC takes a set only where every macro defined when it was made is defined
# alike, so each set is made with the fewest Qt modules its users all have,
# and the tests' set in the tests' folder (QtTest defines the build folder).
option(TAMBERLO_PCH "Compile Qt's and GoogleTest's headers once per build" ON)

set(_pch_std <algorithm> <atomic> <cstdint> <functional> <map> <memory> <mutex> <optional>
    <string> <string_view> <utility> <vector>)
set(_pch_qt <QAbstractItemModel> <QAccessible> <QAction> <QApplication> <QByteArray> <QComboBox>
    <QDir> <QFile> <QFileInfo> <QGroupBox> <QKeyEvent> <QLabel> <QLineEdit> <QObject> <QPainter>
    <QPointer> <QPushButton> <QString> <QStringList> <QTimer> <QWidget>)
set(TAMBERLO_PCH_HEADERS_qt ${_pch_std} ${_pch_qt})
set(TAMBERLO_PCH_HEADERS_qt_test ${_pch_std} ${_pch_qt} <QTest>)
set(TAMBERLO_PCH_HEADERS_gtest ${_pch_std} <gtest/gtest.h>)

# tamberlo_pch_set(<kind> <library>...): the set <kind>, made in the calling
# folder by a target that compiles nothing else, with those libraries' flags.
function(tamberlo_pch_set kind)
  if(TAMBERLO_PCH)
    add_library(tamberlo_pch_${kind} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cc)
    target_link_libraries(tamberlo_pch_${kind} PRIVATE ${ARGN})
    target_compile_options(tamberlo_pch_${kind} PRIVATE -Winvalid-pch)
    target_precompile_headers(tamberlo_pch_${kind} PRIVATE ${TAMBERLO_PCH_HEADERS_${kind}})
  endif()
endfunction()

# tamberlo_use_pch(<target> <kind>): target compiles with the set <kind>.
function(tamberlo_use_pch target kind)
  if(TAMBERLO_PCH)
    target_precompile_headers(${target} REUSE_FROM tamberlo_pch_${kind})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
endfunction()

if(TAMBERLO_GUI)
  tamberlo_pch_set(qt Qt6::Widgets)
endif()
