# Warnings for our own targets only; third-party code is compiled without them.
function(tarnwicke_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
endfunction()
