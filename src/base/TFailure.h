#pragma once
// Reports failures to the engine log, optionally with a source position.

class TFailure {
public:
    virtual ~TFailure() = default;
    // Logs "file(line): message".
    virtual void Report(const char* message, int line, const char* file);
    // Logs the message as it is.
    virtual void Report(const char* message);

    // The one reporter of the run.
    static TFailure* Get();
};
