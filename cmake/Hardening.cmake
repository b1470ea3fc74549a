# Release hardening flags for every target.
