// Named look-up tables for report cells, and the value formatting that
// cells use for their Format.
#pragma once

#include "kit/db/lookupbuffer.h"
#include "reporting/rules/evalvalue.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace kelvo {

class tlookupbufferitem
{
public:
    kit::LookupBuffer *lookupbuffer() const { return m_buffer.data(); }
    void setlookupbuffer(kit::LookupBuffer *b)
    {
        if (b != m_buffer)
            m_buffer = b;
    }

private:
    QPointer<kit::LookupBuffer> m_buffer;
};

class tkelvolookupbuffers : public QObject
{
    Q_OBJECT
public:
    explicit tkelvolookupbuffers(QObject *owner = nullptr) : QObject(owner) {}
    int count() const { return int(m_items.size()); }
    tlookupbufferitem &getitem(int index) { return m_items[size_t(index)]; }
    void add(kit::LookupBuffer *buffer);
    void setlookupbuffer(const std::vector<tlookupbufferitem> &items) { m_items = items; }
    // The buffer of the first entry whose buffer's name matches (A-Z folded).
    kit::LookupBuffer *find(const QString &name) const;

private:
    std::vector<tlookupbufferitem> m_items;
};

// The text of a value under a cell's Format: numbers through the number
// picture (a real whose picture holds no placeholder as a date-time),
// date-times through the date-time picture, texts after the format text.
QString formatvalue(const rules::EvalValue &value, const QString &format);

}  // namespace kelvo
