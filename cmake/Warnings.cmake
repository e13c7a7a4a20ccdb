# Our own targets build warning-free with these; library headers come in as system includes.
function(sorvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
