# Unity builds: each target's C++ sources compile in batches, each batch one generated source
# that includes its members, so that the headers they share are read and their templates
# instantiated once per batch rather than once per file.
#
# The generated sources name their members by their path under the checkout
# (#include "src/ui/Foo.cpp", with the checkout on the include path), never by an absolute
# path, so their text is the same in every folder and the compiler cache serves a clone in
# any folder. A macro a member defines is undefined after it, so it does not reach the next
# member. Names a member keeps to itself (static, anonymous namespace) share one translation
# unit with the other members: two of the same name in one batch are a compile error
# ("redefinition of ..."); rename one, or list the file in Z410_UNITY_ALONE below. The
# file-local names that many sources use by convention (Z410_UNITY_FILE_LOCAL_NAMES) are
# renamed per member by a macro around it, so they never clash.
option(Z410_UNITY "Compile each target's sources in batches (unity builds)" ON)
set(Z410_UNITY_BATCH 24 CACHE STRING "Sources per unity batch")

# Sources that compile alone, by their path under the checkout (besides those with compile
# options or flags of their own).
set(Z410_UNITY_ALONE
    tests/driver/FontDataFormatTest.cpp
    tests/driver/GPrinterKeyTest.cpp
    tests/driver/GResourceTextTest.cpp
    tests/driver/job/GJobDriverGraphicsTest.cpp
    tests/driver/job/GJobDriverPagesTest.cpp
    tests/driver/job/GJobDriverStartTest.cpp
    tests/driver/job/GJobDriverTest.cpp
    tests/driver/job/JobDriverFixture.cpp
    tests/model/attributes/GDeviceFontListTest.cpp
    tests/model/bitmaps/BitmapTest.cpp
    tests/model/colour/ColorAttributeTest.cpp
    tests/model/colour/TintoraAttributeTest.cpp
    tests/model/core/MPersistentCompositeTest.cpp
    tests/model/graphics/GraphicAttributeTest.cpp
    tests/model/media/MediaStreamTest.cpp
    tests/model/media/ResourceMappingTest.cpp
    tests/model/media/TrayBinTest.cpp
    tests/model/media/TrayModelPersistenceTest.cpp
    tests/model/ondisk/OnDiskCompositeWriteFaultTest.cpp
    tests/module/DeviceCapabilitiesModuleTest.cpp
    tests/module/DocumentEventTest.cpp
    tests/module/FeatureSheetTest.cpp
    tests/module/Z410UIModuleTest.cpp
    tests/ol/collections/OLBTreePersistenceTest.cpp
    tests/ol/collections/OLCollectionRestoreTest.cpp
    tests/ol/streams/OLEndianStreamTest.cpp
    tests/ol/streams/OLTextStreamTest.cpp
    tests/ol/strings/OLStringPersistenceTest.cpp
    tests/ol/strings/OLWStringTest.cpp
    tests/pipeline/filters/geometry/GEmulateMarginsFilterTest.cpp
    tests/pipeline/filters/geometry/GFitToSizeFilterTest.cpp
    tests/pipeline/filters/geometry/GNupFilterTest.cpp
    tests/pipeline/filters/geometry/GScalePageFilterTest.cpp
    tests/pipeline/filters/geometry/GSymetricalDuplexFilterTest.cpp
    tests/pipeline/filters/geometry/GeometryFilterFileTest.cpp
    tests/pipeline/filters/geometry/NupLayoutTest.cpp
    tests/pipeline/filters/marking/GReducingFilterTest.cpp
    tests/pipeline/pjl/PJLLineParser.cpp
    tests/pipeline/pjl/PrinterJobTest.cpp
    tests/platform/resources/VersionBlockTest.cpp
    tests/platform/spooler/PrinterCallsTest.cpp
    tests/platform/spooler/RecordLayoutTest.cpp
    tests/platform/windows/PropertySheetTest.cpp
    tests/platform/windows/WindowManagerTest.cpp
    tests/platform/windows/WindowPictureTest.cpp
    tests/settings/admin/GDMCPaperFeatureTest.cpp
    tests/settings/codec/GSettingsCodecTemplateTest.cpp
    tests/settings/codec/GSettingsCodecTest.cpp
    tests/settings/coders/GLzwCoderTest.cpp
    tests/stress/PageSpoolStress.cpp
    tests/stress/SpoolerStress.cpp
    tests/stress/StressOptions.cpp
    tests/tools/drvhost/SheetCommandTest.cpp
    tests/ui/controls/FeaturePicturesTest.cpp
    tests/ui/controls/configure/MoreConfigurationTest.cpp
    tests/ui/controls/finishing/FinishingPageTest.cpp
    tests/ui/controls/fontdimms/FontDIMMDialogsTest.cpp
    tests/ui/controls/forms/NTFormsTabTest.cpp
    tests/ui/controls/jobstorage/JobStoragePageTest.cpp
    tests/ui/controls/mediatypes/MediaTypesTest.cpp
    tests/ui/controls/paper/PaperTabTest.cpp
    tests/ui/controls/picture/PaperPicturesTest.cpp
    tests/ui/controls/preview/PreviewPictureTest.cpp
    tests/ui/controls/quicksets/QuickSetsTest.cpp
    tests/ui/controls/rules/OptionConflictRulesTest.cpp
    tests/ui/controls/watermarks/WatermarkControlsTest.cpp
    tests/winnt40/GNTUIDriverTest.cpp
    tests/winnt40/NTFormsTest.cpp
    tests/winnt40/PropertySheetsTest.cpp
    tests/winnt40/WatermarkPoolTest.cpp
    tests/winnt40/WatermarkTest.cpp
    tests/writers/fonts/GTTFontDataTest.cpp
    tests/writers/fonts/GTTTableCacheTest.cpp
    tests/writers/fonts/InstalledFontTest.cpp
    tests/writers/fonts/MemoryFontRecord.cpp
    tests/writers/fonts/TrueTypeBuilder.cpp
    tests/writers/fonts/sources/GTrueTypeFontTest.cpp
    tests/writers/fonts/text/GTextStringGraphicTest.cpp
    tests/writers/fonts/text/TextStringTest.cpp
    tests/writers/pclxl/PrinterChainTest.cpp
    tests/writers/pclxl/XLStreamTest.cpp
    tests/writers/postscript/PSProcSetsTest.cpp
    tests/writers/postscript/PSType42FontTest.cpp
    tests/writers/raster/PipelineTest.cpp
    tools/drvhost/InstalledOptions.cpp
    tools/drvhost/SheetCommand.cpp
)

# Names that many sources define for themselves alone (a persistable class's registration,
# the size of its own part, a dialog's help map). A member that mentions one compiles with it renamed after the
# batch and the member's place in it. Such a name must not appear in a header outside
# comments, where the renaming would reach the header's declarations too.
set(Z410_UNITY_FILE_LOCAL_NAMES registration kOwnPartBytes kFixedOwnPartBytes kHelpMap)

# The names of Z410_UNITY_FILE_LOCAL_NAMES that a source mentions.
function(z410_unity_file_local_names out file)
  string(JOIN "|" alternatives ${Z410_UNITY_FILE_LOCAL_NAMES})
  file(STRINGS ${file} lines REGEX "(^|[^A-Za-z0-9_])(${alternatives})([^A-Za-z0-9_]|$)")
  set(names "")
  foreach(name ${Z410_UNITY_FILE_LOCAL_NAMES})
    if(lines MATCHES "(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|$)")
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The macros a source defines (#define NAME at the start of a line).
function(z410_unity_defined_macros out file)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*define[ \t]+[A-Za-z_]")
  set(names "")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Writes batch <index> of <target> from <members> (paths under the checkout) and returns its file.
function(z410_unity_write_batch out target index)
  set(text "// Generated by the build: sources of ${target} compiled as one.\n")
  set(place 0)
  foreach(member ${ARGN})
    z410_unity_file_local_names(locals ${PROJECT_SOURCE_DIR}/${member})
    foreach(name ${locals})
      string(APPEND text "#define ${name} ${name}_${target}_${index}_${place}\n")
    endforeach()
    # The member's own definitions (its COMPILE_DEFINITIONS), for it alone.
    get_source_file_property(definitions ${PROJECT_SOURCE_DIR}/${member} COMPILE_DEFINITIONS)
    if(NOT definitions)
      set(definitions "")
    endif()
    set(defined "")
    foreach(definition ${definitions})
      string(REGEX MATCH "^[A-Za-z_][A-Za-z0-9_]*" name "${definition}")
      set(value "")
      if(definition MATCHES "^[A-Za-z_][A-Za-z0-9_]*=(.*)$")
        set(value "${CMAKE_MATCH_1}")
      endif()
      string(APPEND text "#define ${name} ${value}\n")
      list(APPEND defined ${name})
    endforeach()
    string(APPEND text "#include \"${member}\"\n")
    z410_unity_defined_macros(macros ${PROJECT_SOURCE_DIR}/${member})
    foreach(macro ${locals} ${defined} ${macros})
      string(APPEND text "#undef ${macro}\n")
    endforeach()
    math(EXPR place "${place} + 1")
  endforeach()
  set(file ${CMAKE_BINARY_DIR}/unity/${target}_${index}.cpp)
  # Written only when its text changes, so a new configure recompiles nothing.
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# z410_unity(<target>): replaces the target's C++ sources under the checkout by batches of
# Z410_UNITY_BATCH, in the order of their paths. Generated sources, C sources, sources
# listed in Z410_UNITY_ALONE and a batch of one compile as they are. Sources added to the
# target after the call compile alone.
function(z410_unity target)
  if(NOT Z410_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(kept "")
  set(members "")
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      list(APPEND kept ${source})
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    string(FIND "${path}/" "${CMAKE_BINARY_DIR}/" in_build)
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    get_source_file_property(flags ${path} COMPILE_FLAGS)
    if(NOT source MATCHES "\\.cpp$" OR relative MATCHES "^\\.\\./" OR in_build EQUAL 0
       OR relative IN_LIST Z410_UNITY_ALONE OR options OR flags)
      list(APPEND kept ${source})
    else()
      list(APPEND members ${relative})
    endif()
  endforeach()
  # A source added to a target twice is one member.
  list(REMOVE_DUPLICATES members)
  list(SORT members)
  list(LENGTH members count)
  if(count LESS 2)
    return()
  endif()
  # Consecutive batches of Z410_UNITY_BATCH: a new source changes its own batch and the
  # ones after it only, so the cache keeps serving the batches before it.
  set(batch_files "")
  set(index 0)
  set(start 0)
  while(start LESS count)
    list(SUBLIST members ${start} ${Z410_UNITY_BATCH} batch)
    list(LENGTH batch length)
    if(length EQUAL 1)
      list(APPEND kept ${PROJECT_SOURCE_DIR}/${batch})
    else()
      z410_unity_write_batch(file ${target} ${index} ${batch})
      list(APPEND batch_files ${file})
    endif()
    math(EXPR index "${index} + 1")
    math(EXPR start "${start} + ${Z410_UNITY_BATCH}")
  endwhile()
  set_property(TARGET ${target} PROPERTY SOURCES ${batch_files} ${kept})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
