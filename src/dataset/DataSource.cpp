/*
 * Relays table events to views: attaching registers this source with its table, which then calls
 * DataEvent, and each event reaches every link before the source's own callbacks. Switching tables
 * detaches from the old one first, so a source is registered with at most one table at a time.
 */
#include "DataSource.h"

#include <algorithm>

TDataSource::TDataSource(TDataSet* dataSet)
{
    SetDataSet(dataSet);
}

TDataSource::~TDataSource()
{
    // Its links may be gone already: leave without telling them.
    if (dataSet_)
        dataSet_->DetachDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    if (dataSet_)
        dataSet_->DetachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AttachDataSource(this);
    // Sent also when the new table is null, so links start over with whatever is bound now.
    DataEvent(TDataEvent::deDataSetChange, nullptr);
}

TDataSetState TDataSource::State() const
{
    return dataSet_ ? dataSet_->State() : TDataSetState::dsInactive;
}

void TDataSource::AddLink(TDataLink* link)
{
    // Adding a link twice keeps one entry, so it is told once per event.
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TDataSource::DataEvent(TDataEvent event, TField* field)
{
    // By index: a link may remove itself while being told.
    for (size_t i = 0; i < links_.size(); ++i)
        links_[i]->DataEvent(event, field);

    if (event == TDataEvent::deUpdateState) {
        if (OnStateChange)
            OnStateChange(*this);
    } else if (OnDataChange) {
        OnDataChange(*this, event == TDataEvent::deFieldChange ? field : nullptr);
    }
}
