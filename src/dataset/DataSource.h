#pragma once

#include "DataSet.h"

#include <functional>
#include <vector>

class TDataSource;

// A view bound to a table through a data source: grids, editors, labels.
class TDataLink {
public:
    virtual ~TDataLink() = default;
    virtual void DataEvent(TDataEvent event, TField* field) = 0;
};

// Where views meet a table: the table tells its data sources, the data
// sources tell their links and run their own rules. A table never knows
// the views themselves.
class TDataSource {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    TDataSetState State() const;

    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

    std::function<void(TDataSource&)> OnStateChange;
    // The field that changed, or nullptr when the whole record did.
    std::function<void(TDataSource&, TField*)> OnDataChange;

private:
    friend class TDataSet;
    void DataEvent(TDataEvent event, TField* field);

    TDataSet* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};
