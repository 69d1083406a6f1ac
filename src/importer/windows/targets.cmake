# (window added below)
