// Placeholder translation unit for a library whose folders are not written yet.
