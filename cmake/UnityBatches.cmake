# Unity batches that cannot clash. A batch compiles several .cpp files of one target as
# one translation unit, so what one file declares at file scope (an anonymous namespace's
# State, S() or g_mutex, a static helper, a constant, a using alias) is seen by the
# files after it. Rather than asking every file for unique names, the batches are made
# at configure time so that no two files of a batch declare the same name: files that do
# go to different batches. clang-format leaves file-scope declarations at column 0 and
# everything inside a function or class indented, which is what the scan relies on.
# Every configure re-reads the sources, and the build commands of the test script and of
# the README configure before they build.

# nubra_file_scope_names(path names_var alone_var): the names `path` declares at file
# scope, and whether it must compile alone (it defines a macro, which would stay defined
# for the rest of the batch: STB_..._IMPLEMENTATION and the like). Names are compared by
# text only, so overloads and names of different namespaces count as clashes too, which
# costs a batch at most; a using alias is "name=what", so identical aliases never clash.
function(nubra_file_scope_names path names_var alone_var)
  set(names)
  set(alone OFF)
  set(ident "[A-Za-z_][A-Za-z0-9_]*")
  file(STRINGS ${path} lines REGEX "^[A-Za-z_#]")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#define ")
      set(alone ON)
    elseif(line MATCHES "^(#|namespace|using namespace|template|extern|[A-Z][A-Z0-9_]*\\()")
      # directives, namespaces, template heads, linkage blocks and macro calls (TEST_F)
    elseif(line MATCHES "^using (${ident}) = ([^;]*)")
      string(REGEX REPLACE "[][]" "" what "${CMAKE_MATCH_2}")
      list(APPEND names "${CMAKE_MATCH_1}=${what}")
    elseif(line MATCHES "^(struct|class|union|enum class|enum struct|enum) (${ident})")
      list(APPEND names ${CMAKE_MATCH_2})
    elseif(line MATCHES "^${ident}[^=;{(]*[ *&](${ident}) ?[(=;{[]")
      # a function or variable; qualified names (Foo::Bar) define declared members
      # and never match
      set(name ${CMAKE_MATCH_1})
      if(NOT name MATCHES "^(operator|main|kLog)$")
        list(APPEND names ${name})
      endif()
    elseif(line MATCHES "^${ident}[^=]*[ *&>](${ident})( = [^;]*| ?{[^;]*})?;$")
      # a variable whose type has parentheses (std::function<void(int)> g_listener;)
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${names_var} ${names} PARENT_SCOPE)
  set(${alone_var} ${alone} PARENT_SCOPE)
endfunction()

# nubra_unity_batches(target batch_size): groups the target's .cpp files into batches of
# at most batch_size files whose file-scope names differ, first fit in source order.
# Files that must compile alone, or are marked SKIP_UNITY_BUILD_INCLUSION, get no batch.
function(nubra_unity_batches target batch_size)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(count 0)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
    if(skip OR NOT EXISTS ${path})
      continue()
    endif()
    nubra_file_scope_names(${path} names alone)
    if(alone)
      continue()
    endif()
    set(chosen -1)
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(b RANGE ${last})
        if(NOT size_${b} LESS batch_size)
          continue()
        endif()
        set(clash OFF)
        foreach(name IN LISTS names)
          string(REGEX REPLACE "=.*" "" bare "${name}")
          foreach(taken IN LISTS names_${b})
            string(REGEX REPLACE "=.*" "" taken_bare "${taken}")
            if(bare STREQUAL taken_bare AND (name STREQUAL bare OR NOT name STREQUAL taken))
              set(clash ON)
              break()
            endif()
          endforeach()
          if(clash)
            break()
          endif()
        endforeach()
        if(NOT clash)
          set(chosen ${b})
          break()
        endif()
      endforeach()
    endif()
    if(chosen EQUAL -1)
      set(chosen ${count})
      math(EXPR count "${count} + 1")
      set(size_${chosen} 0)
      set(names_${chosen})
      set(files_${chosen})
    endif()
    math(EXPR size_${chosen} "${size_${chosen}} + 1")
    list(APPEND names_${chosen} ${names})
    list(APPEND files_${chosen} ${src})
  endforeach()
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR last "${count} - 1")
  foreach(b RANGE ${last})
    # A batch of one file compiles as that file.
    if(size_${b} GREATER 1)
      set_source_files_properties(${files_${b}} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${target}_${b})
    endif()
  endforeach()
  # Files name their log type kLog (framework/core/Log.h). In a batch each file's kLog
  # becomes a name of its own (NUBRA_UNITY_ID differs per file), so files that declare
  # one can share a batch; a header must not declare a kLog of its own.
  set_target_properties(
    ${target}
    PROPERTIES UNITY_BUILD ON
               UNITY_BUILD_MODE GROUP
               UNITY_BUILD_UNIQUE_ID NUBRA_UNITY_ID
               UNITY_BUILD_CODE_BEFORE_INCLUDE "#define kLog NUBRA_UNITY_ID"
               UNITY_BUILD_CODE_AFTER_INCLUDE "#undef kLog")
endfunction()
