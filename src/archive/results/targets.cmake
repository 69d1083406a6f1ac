# The result of a sample from its parallel determinations, issued as the laboratory issues it: the
# determinations read from protocol files or from the archive's stored images, the method's accuracy
# norms, the test report (PDF, print), traced to the archive and recorded there. ketra-cli result and
# the archive window run this same code.
ketra_add_library(ketra_archive_results
    SOURCES SampleResultController.cpp
    PUBLIC ketra_archive ketra_report_lib_pages ketra_methods Qt6::Gui
    PRIVATE ketra_protocol ketra_common)
