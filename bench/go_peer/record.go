package main

import (
	"fmt"
	"strings"
	"sync/atomic"
	"time"

	"github.com/zclconf/go-cty/cty"

	"ruvo.bench/tfplugin6"
)

// planRecord plans as Terraform's Go framework does for this schema: a new
// record's computed values that the configuration leaves null are unknown,
// but for the defaults; a changed record gets a new updated_on, and a new
// host name replaces it.
func planRecord(prior, proposed, config cty.Value) (cty.Value, []*tfplugin6.AttributePath) {
	if proposed.IsNull() || proposed.RawEquals(prior) {
		return proposed, nil
	}
	attrs := proposed.AsValueMap()
	if !prior.IsNull() {
		attrs["updated_on"] = cty.UnknownVal(cty.String)
		if strings.EqualFold(prior.GetAttr("hostname").AsString(), proposed.GetAttr("hostname").AsString()) {
			return cty.ObjectVal(attrs), nil
		}
		return cty.ObjectVal(attrs), []*tfplugin6.AttributePath{{Steps: []*tfplugin6.AttributePath_Step{
			{Selector: &tfplugin6.AttributePath_Step_AttributeName{AttributeName: "hostname"}},
		}}}
	}
	for name, value := range attrs {
		if isComputed(name) && config.GetAttr(name).IsNull() {
			attrs[name] = cty.UnknownVal(value.Type())
		}
	}
	if config.GetAttr("enabled").IsNull() {
		attrs["enabled"] = cty.True
	}
	if config.GetAttr("dynamic").IsNull() {
		attrs["dynamic"] = cty.BoolVal(config.GetAttr("content").IsNull())
	}
	return cty.ObjectVal(attrs), nil
}

var lastRecordID atomic.Int64

// The fake service numbers its records from 1000: IDs of one length keep the
// states Terraform writes the same size as with our plugin.
const firstRecordID = 1000

// applyRecord is the service's answer without a service: the planned record
// with each unknown value filled in.
func applyRecord(planned cty.Value) cty.Value {
	if planned.IsNull() {
		return planned
	}
	attrs := planned.AsValueMap()
	node, domain, _ := strings.Cut(attrs["hostname"].AsString(), ".")
	answered := map[string]cty.Value{
		"id":          cty.StringVal(fmt.Sprintf("1/%d", firstRecordID-1+lastRecordID.Add(1))),
		"ttl":         cty.NumberIntVal(300),
		"node_name":   cty.StringVal(node),
		"domain_id":   cty.NumberIntVal(1),
		"domain_name": cty.StringVal(domain),
		"updated_on":  cty.StringVal(time.Now().UTC().Format(time.RFC3339)),
	}
	for name, value := range attrs {
		if value.IsKnown() {
			continue
		}
		if filled, ok := answered[name]; ok {
			attrs[name] = filled
		} else {
			attrs[name] = cty.NullVal(value.Type())
		}
	}
	return cty.ObjectVal(attrs)
}
