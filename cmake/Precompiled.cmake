# Precompiled headers: the standard library, Qt and GoogleTest headers that most units include are
# compiled once per build tree in a small target of their own and reused by every C++ target
# (REUSE_FROM), so that a cold build parses them a few times instead of once per unit.
#
# Four sets: "core" (standard library, Qt Core, Network, Sql) for libraries and programs, "test"
# (core + GoogleTest) for test programs, and "widgets" / "widgets_test" (the same plus
# Qt Widgets) for targets that link Qt Widgets directly or through one of our libraries. A set is
# made the first time a target needs it. bv_precompile_all() at the end of the top CMakeLists.txt
# gives every target its set: new targets and new sources need no entry here. A target with the
# property BV_NO_PCH set (compiled with other flags, e.g. the fuzz replays outside a sanitizer build)
# is left alone.
#
# The headers only take effect where a unit would parse them anyway; the sources still include what
# they use (CODING_GUIDELINES.md), which the build without precompiled headers
# (-DBVWINS_PCH=OFF) keeps honest.
option(BVWINS_PCH "Precompiled headers for the standard library, Qt and GoogleTest" ON)

set(BV_PCH_core
  <algorithm> <array> <atomic> <chrono> <cstdint> <functional> <memory> <mutex> <optional>
  <stdexcept> <string> <thread> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDeadlineTimer> <QDir> <QFile> <QFileInfo>
  <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap> <QMutex> <QObject>
  <QProcess> <QRegularExpression> <QString> <QStringList> <QThread> <QTimer> <QUrl> <QVariant>
  <QHostAddress> <QTcpServer> <QTcpSocket>
  <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>)
# Qt Test's headers stay out: Qt Test defines QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR per
# folder, which would make the precompiled file unusable in every other folder.
set(BV_PCH_test <gtest/gtest.h> <QTemporaryDir>)
set(BV_PCH_widgets
  <QAbstractItemModel> <QAction> <QApplication> <QComboBox> <QDialog> <QDialogButtonBox>
  <QFormLayout> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QMainWindow> <QMenu>
  <QMessageBox> <QPushButton> <QSpinBox> <QStandardItemModel> <QTableView> <QTreeView>
  <QVBoxLayout> <QWidget>)

# The include folders of Qt Network and Sql, whose headers the sets name. Every target that reuses a
# set gets them too: where GCC finds the precompiled file unusable (it warns: -Winvalid-pch) the unit
# still compiles, only slower.
function(_bv_pch_includes target)
  foreach(_module Network Sql)
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::${_module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

# The target that owns the precompiled headers of `set`; made on first use.
function(_bv_pch_owner set out)
  set(_owner bvpch_${set})
  if(NOT TARGET ${_owner})
    set(_headers ${BV_PCH_core})
    # GCC takes a precompiled header only where every macro defined when it was made is defined
    # alike, so the owner defines as little as it can: Qt Core (every target links it) and only the
    # include folders of Network and Sql (their QT_..._LIB macros are missing in many targets).
    set(_libs Qt6::Core)
    if(set MATCHES "widgets")
      find_package(Qt6 REQUIRED COMPONENTS Widgets)
      list(APPEND _headers ${BV_PCH_widgets})
      list(APPEND _libs Qt6::Widgets)
    endif()
    if(set MATCHES "test")
      list(APPEND _headers ${BV_PCH_test})
      list(APPEND _libs GTest::gtest)
    endif()
    add_library(${_owner} OBJECT "${CMAKE_SOURCE_DIR}/cmake/precompiled.cpp")
    set_target_properties(${_owner} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${_owner} PRIVATE ${_libs})
    _bv_pch_includes(${_owner})
    target_precompile_headers(${_owner} PRIVATE ${_headers})
  endif()
  set(${out} ${_owner} PARENT_SCOPE)
endfunction()

# True when `target` links Qt Widgets directly or through a target of this project.
function(_bv_links_widgets target out)
  set(_todo ${target})
  set(_seen "")
  set(_found FALSE)
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen OR NOT TARGET ${_t})
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_type ${_t} TYPE)
    set(_deps "")
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_direct ${_t} LINK_LIBRARIES)
      if(_direct)
        list(APPEND _deps ${_direct})
      endif()
    endif()
    get_target_property(_interface ${_t} INTERFACE_LINK_LIBRARIES)
    if(_interface)
      list(APPEND _deps ${_interface})
    endif()
    foreach(_d IN LISTS _deps)
      if(_d STREQUAL "Qt6::Widgets" OR _d STREQUAL "Qt::Widgets")
        set(_found TRUE)
        break()
      elseif(NOT _d MATCHES "::" AND TARGET ${_d})
        list(APPEND _todo ${_d})
      endif()
    endforeach()
    if(_found)
      break()
    endif()
  endwhile()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

function(_bv_precompile_target target)
  get_target_property(_type ${target} TYPE)
  if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
     OR target MATCHES "^bvpch_")
    return()
  endif()
  get_target_property(_skip ${target} BV_NO_PCH)
  get_target_property(_own ${target} PRECOMPILE_HEADERS)
  get_target_property(_reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(_skip OR _own OR _reuse)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  list(FILTER _sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  if(NOT _sources)
    return()
  endif()
  get_target_property(_libs ${target} LINK_LIBRARIES)
  set(_set core)
  _bv_links_widgets(${target} _widgets)
  if(_widgets)
    set(_set widgets)
  endif()
  if(_libs AND "GTest::gtest" IN_LIST _libs)
    string(APPEND _set "_test")
  endif()
  _bv_pch_owner(${_set} _owner)
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${_owner})
  _bv_pch_includes(${target})
endfunction()

# Gives every C++ target of the project its set of precompiled headers.
function(bv_precompile_all)
  if(NOT BVWINS_PCH)
    return()
  endif()
  bv_all_targets(_targets)
  foreach(_t IN LISTS _targets)
    _bv_precompile_target(${_t})
  endforeach()
endfunction()
