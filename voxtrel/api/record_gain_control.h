#pragma once

namespace voxtrel {

class LineControl;

// Steps the record gain through byte B while the line is seized. Until it is
// built it only remembers what it is told.
class RecordGainControl {
public:
    void SetLineControl(LineControl *control) { m_control = control; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Enabled() const { return m_enabled; }
    void Reset() {}

private:
    LineControl *m_control = nullptr;
    bool m_enabled = false;
};

} // namespace voxtrel
