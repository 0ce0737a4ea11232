cmake_minimum_required(VERSION 3.20)
# Fails when an #include of app/ runs upward: an area may include its own
# headers and those of the areas below it in app/README.md's table of areas,
# never one above. common/contexte.h, which holds every area's state header,
# is the one exception. Nor may production code reach a higher area's state
# through the context (ctx.feuille from cards): the few that must are listed
# in allowed_state below and in app/README.md ("État partagé"). Run with
# -DAPP=<source>/app.
file(STRINGS ${APP}/README.md rows REGEX "^\\| [0-9]+ \\| `[a-z_]+` \\|")
set(order "")
foreach(row ${rows})
  string(REGEX REPLACE "^\\| [0-9]+ \\| `([a-z_]+)` \\|.*" "\\1" area "${row}")
  list(APPEND order ${area})
endforeach()
list(LENGTH order count)
if(count LESS 2)
  message(FATAL_ERROR "app/README.md: no table of areas found")
endif()

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${APP} ${APP}/*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${APP}/${folder} AND NOT folder IN_LIST order)
    file(GLOB_RECURSE sources ${APP}/${folder}/*.h ${APP}/${folder}/*.cpp)
    if(sources)
      message(SEND_ERROR "app/${folder}: an area missing from app/README.md's table of areas")
    endif()
  endif()
endforeach()

set(upward 0)
file(GLOB_RECURSE sources RELATIVE ${APP} ${APP}/*.h ${APP}/*.cpp)
foreach(source ${sources})
  if(source STREQUAL "common/contexte.h")
    continue()
  endif()
  string(REGEX REPLACE "/.*" "" area "${source}")
  list(FIND order ${area} floor)
  if(floor LESS 0)
    continue()
  endif()
  file(STRINGS ${APP}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/.*" "\\1" target "${line}")
    list(FIND order ${target} target_floor)
    if(target_floor GREATER floor)
      message(SEND_ERROR "app/${source}: ${area} includes ${target}, an area above it: ${line}")
      math(EXPR upward "${upward} + 1")
    endif()
  endforeach()
endforeach()
if(upward GREATER 0)
  message(FATAL_ERROR "${upward} include(s) run upward")
endif()

# The owner of each member of the context: the area whose header declares the
# member's struct (struct EtatFeuille in caresheet/etat_feuille.h: caresheet).
file(STRINGS ${APP}/common/contexte.h state_headers REGEX "^#include \"[a-z_]+/[a-z_/]+\\.h\"")
foreach(line ${state_headers})
  string(REGEX REPLACE "^#include \"([a-z_/]+\\.h)\".*" "\\1" header "${line}")
  string(REGEX REPLACE "/.*" "" header_area "${header}")
  file(STRINGS ${APP}/${header} structs REGEX "^struct Etat[A-Za-z]+ {")
  foreach(s ${structs})
    string(REGEX REPLACE "^struct (Etat[A-Za-z]+) {.*" "\\1" type "${s}")
    set(owner_${type} ${header_area})
  endforeach()
endforeach()
set(state_members "")
file(STRINGS ${APP}/common/contexte.h declarations REGEX "^  Etat[A-Za-z]+ [a-z_]+;")
foreach(line ${declarations})
  string(REGEX REPLACE "^  (Etat[A-Za-z]+) ([a-z_]+).*" "\\1" type "${line}")
  string(REGEX REPLACE "^  (Etat[A-Za-z]+) ([a-z_]+).*" "\\2" member "${line}")
  if(DEFINED owner_${type})
    set(state_of_${member} ${owner_${type}})
    list(APPEND state_members ${member})
  endif()
endforeach()
list(LENGTH state_members state_count)
if(state_count LESS 5)
  message(FATAL_ERROR "common/contexte.h: the areas' state members not found")
endif()

# The references to a higher area's state that stay, "file member", each for
# the reason app/README.md gives under "État partagé".
set(allowed_state
  "cards/rights/complementaire_manuel.cpp feuille"
  "cards/rights/droits_amo.cpp feuille"
  "cards/rights/forcages.cpp feuille"
  "cards/rights/sans_vitale.cpp feuille"
  "cards/vitale/formulaire_cartes.cpp feuille"
  "cards/vitale/lecture_vitale.cpp feuille"
  "caresheet/formsoin/crochets_formsoin.cpp importxml"
  "invoice/enregistrement/enregistrement_feuille.cpp importxml"
  "invoice/groups/groupes_actes.cpp importxml")

list(JOIN state_members "|" members_regex)
set(reference_regex "(^|[^A-Za-z0-9_])(ctx|ctx_|contexte|contexte_)(\\(\\))?(\\.|->)(${members_regex})([^A-Za-z0-9_]|$)")
set(reaching 0)
set(allowed_seen "")
foreach(source ${sources})
  string(REGEX REPLACE "/.*" "" area "${source}")
  list(FIND order ${area} floor)
  # A test sets what its area's readers read; the rule is for production code.
  if(floor LESS 0 OR source MATCHES "/tests/" OR source STREQUAL "common/contexte.h")
    continue()
  endif()
  file(STRINGS ${APP}/${source} lines REGEX "(ctx|contexte)_?(\\(\\))?(\\.|->)(${members_regex})")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*" "" code "${line}")
    string(REGEX MATCHALL "${reference_regex}" references "${code}")
    foreach(reference IN LISTS references)
      if(NOT reference MATCHES "${reference_regex}")
        continue()  # the empty piece a ';' ending a match leaves
      endif()
      string(REGEX REPLACE "${reference_regex}" "\\5" member "${reference}")
      list(FIND order ${state_of_${member}} owner_floor)
      if(owner_floor GREATER floor)
        if("${source} ${member}" IN_LIST allowed_state)
          list(APPEND allowed_seen "${source} ${member}")
        else()
          message(SEND_ERROR "app/${source}: ${area} reaches ctx.${member}, the state of ${state_of_${member}}, an area above it: ${line}")
          math(EXPR reaching "${reaching} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
foreach(entry IN LISTS allowed_state)
  if(NOT entry IN_LIST allowed_seen)
    message(SEND_ERROR "cmake/areas_look_down.cmake: \"${entry}\" is allowed but no longer used: take it off the list")
    math(EXPR reaching "${reaching} + 1")
  endif()
endforeach()
if(reaching GREATER 0)
  message(FATAL_ERROR "${reaching} reference(s) reach a higher area's state")
endif()
list(REMOVE_DUPLICATES allowed_seen)
list(LENGTH allowed_seen allowed_count)
message(STATUS "${count} areas, every include looks down, ${allowed_count} allowed reach(es) into a higher area's state")
