// Provisional: the native reporters land with the runner.
