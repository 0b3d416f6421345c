# The installed themes and the sample theme script, staged in the program folder as Setup lays
# them out. The sample names its pictures through %ProgramFolder%; the staged copy gets the
# program folder filled in, as the installer does.
set(theme_assets_dir ${PROJECT_SOURCE_DIR}/assets)
file(GLOB_RECURSE theme_assets CONFIGURE_DEPENDS RELATIVE ${theme_assets_dir}
     ${theme_assets_dir}/Skin/* ${theme_assets_dir}/Script/*)
list(REMOVE_ITEM theme_assets Script/Sample.tsc)
ombrix_program_files(ombrix_themes BASE ${theme_assets_dir} FILES ${theme_assets})

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${theme_assets_dir}/Script/Sample.tsc)
file(READ ${theme_assets_dir}/Script/Sample.tsc sample_script)
string(REPLACE "%ProgramFolder%" "${OMBRIX_PROGRAM_DIR}" sample_script "${sample_script}")
string(REPLACE "\r\n" "\n" sample_script "${sample_script}")
file(GENERATE OUTPUT ${OMBRIX_PROGRAM_DIR}/Script/Sample.tsc CONTENT "${sample_script}" NEWLINE_STYLE CRLF)
# Listed from its source: an install fills in the program folder the same way.
ombrix_program_folder_entry(${theme_assets_dir}/Script/Sample.tsc Script/Sample.tsc)
