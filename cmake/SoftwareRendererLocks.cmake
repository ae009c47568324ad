# Entries that draw (label window) hold one of the software renderer's two
# locks, taken in turn, so two may draw at once; an entry that holds both
# draws alone. Read by the build and by the test host's entries, which CTest
# makes when it starts.
set(NORVO_RENDERER_LOCKS software_renderer_a software_renderer_b)

# norvo_take_a_renderer_lock(<test> <index>): the lock of the index's parity.
function(norvo_take_a_renderer_lock test index)
  math(EXPR which "${index} % 2")
  list(GET NORVO_RENDERER_LOCKS ${which} lock)
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK ${lock})
endfunction()
